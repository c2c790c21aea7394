#pragma once

class QCoreApplication;
class QGuiApplication;
class QTranslator;

// SIGCONT handler: gives storage time to come back after a resume.
void onContinue(int);

// Loads "quorl.qm" from the working directory and installs the translator
// whether or not the file was there; returns what loading reported.
bool installTranslation(QCoreApplication& app, QTranslator& translator);

// Names the program to the desktop: the desktop entry the window belongs to
// (its application id on Wayland) and the installed icon.
void identifyToDesktop(QGuiApplication& app);
