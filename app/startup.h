#pragma once

class QCoreApplication;
class QTranslator;

// SIGCONT handler: gives storage time to come back after a resume.
void onContinue(int);

// Loads "quorl.qm" from the working directory and installs the translator
// whether or not the file was there; returns what loading reported.
bool installTranslation(QCoreApplication& app, QTranslator& translator);
