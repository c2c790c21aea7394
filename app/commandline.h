#pragma once
#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QCommandLineParser;

// The window's command line and the help and version texts of the whole
// program. "quorl --lookup ..." has a parser of its own (lookupoptions.h);
// its options are listed here so that --help names every option there is.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
public:
    enum class Action { Window, Help, HelpAll, Version, Error };

    struct Result {
        Action action = Action::Window;
        QString error; // for Action::Error
        // For Action::Window: the word to look up ("quorl WORD..."), the
        // arguments joined by spaces; empty when none were given.
        QString word;
    };

    // Every option of the program, with its description, in parser.
    static void describe(QCommandLineParser& parser);

    // args as QCoreApplication::arguments() gives them (program name first,
    // Qt's own options already taken out).
    static Result parse(const QStringList& args);

    // Help, HelpAll or Version when an argument before any "--" asks for
    // them, Window otherwise. Looked at before the application object exists,
    // so that they are answered without a display.
    static Action helpOrVersion(int argc, char** argv);

    // "Usage: ..." and the list of options; with Qt's own options when all.
    static QString helpText(bool all);
    // "quorl 0.1".
    static QString versionText();

    // Hands word to the window of a running instance on its
    // "QPE/Application/quorl" channel as "lookup(QString)". True when it took
    // the word; otherwise *reason says why, and *noInstance whether it was
    // simply that none is running.
    static bool handToRunningWindow(const QString& word, QString* reason, bool* noInstance);

    // Prints help, version or error (with a hint at --help) and returns the
    // exit status for them: 0, or 2 after an error.
    static int answer(const Result& result);
};
