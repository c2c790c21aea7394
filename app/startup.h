#pragma once

class QCoreApplication;
class QGuiApplication;
class QTranslator;

// SIGCONT handler: gives storage time to come back after a resume.
void onContinue(int);

// Installs the catalogues for the user's language (translations.h), with
// "quorl.qm" from the working directory in translator over them; the
// translator is installed whether or not the file was there. Returns whether
// "quorl.qm" was loaded.
bool installTranslation(QCoreApplication& app, QTranslator& translator);

// Names the program to the desktop: the desktop entry the window belongs to
// (its application id on Wayland) and the installed icon.
void identifyToDesktop(QGuiApplication& app);
