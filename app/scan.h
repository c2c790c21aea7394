#pragma once

// "quorl --scan [--add] [DIR...]": the dictionaries found in the places
// (and under each DIR) printed without a window, one line each; with --add
// the new ones go into the settings as the dictionary setup's OK puts them
// (README, "Finding dictionaries from the command line").

// True when the arguments ask for the scan: "--scan" before any "--".
bool isScanCommand(int argc, char** argv);

// The whole command; returns the exit status: 0 when some dictionary was
// found, 1 when none was, 2 on bad arguments, 3 when the settings file
// could not be written.
int runScan(int argc, char** argv);
