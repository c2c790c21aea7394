#pragma once
#include "app/lookupoptions.h"

#include <QString>

// "quorl --lookup": words looked up without a window, printed to standard
// output in a fixed format (README, "Looking words up from the command line").

// Lines of entry text that would read as one of the output's header lines
// ("== ", ">> ") move one column to the right, so that headers stay
// unambiguous.
QString guardHeaderLines(const QString& text);

// The whole command; returns the exit status: 0 when some word was found,
// 1 when none was, 2 on bad arguments.
int runLookup(int argc, char** argv);
