#include "app/commandline.h"

#include "app/lookupoptions.h"
#include "platform/qcopframe.h"
#include "platform/qcoptransport.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstring>

namespace {

// Options that only the look-up reads; the window refuses them.
const char* const kLookupOnly[] = {"group", "match", "max", "format", "first", "headings"};
// Options that only the scan reads.
const char* const kScanOnly[] = {"add"};

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

} // namespace

void CommandLine::describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        tr("Quorl, a viewer for dictionaries in the EPWING and EB formats.\n"
           "\n"
           "Without --lookup the window opens. Words given to it are looked up there; when a\n"
           "window is open already, they go to that one (on the channel QPE/Application/quorl,\n"
           "as with: qcop QPE/Application/quorl 'lookup(QString)' WORD) and quorl ends at once:\n"
           "  quorl [--] [WORD...]\n"
           "With --lookup the words are looked up without a window and the headings and\n"
           "entries found are printed to standard output:\n"
           "  quorl --lookup [--group N] [--match MODE] [--max N] [--format text|html]\n"
           "               [--first | --headings] [--] WORD... | -\n"
           "--match fulltext finds every entry whose text holds the words (one line per\n"
           "entry with a snippet), scanning the dictionaries' text without an index.\n"
           "\n"
           "With --scan the dictionaries found are listed without a window, one line each\n"
           "(place, folder, subbook, title, listed/new); --add also puts the new ones into\n"
           "the settings:\n"
           "  quorl --scan [--add] [--] [DIR...]\n"
           "\n"
           "Settings: $XDG_CONFIG_HOME/quorl/quorl.conf. Dictionaries are found in fixed\n"
           "places under $QUORL_ROOT (default /) and in $XDG_DATA_HOME/quorl/dict; see quorl(1)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("lookup"),
                      tr("Look the words up without a window and print what is found.")});
    parser.addOption({QStringLiteral("group"),
                      tr("With --lookup: search dictionary group N (0..11; 11 is all "
                         "dictionaries) instead of the current one."),
                      tr("N")});
    parser.addOption({QStringLiteral("match"),
                      tr("With --lookup: match mode forward, backward, exact, keyword or cross "
                         "(or 0..4), or fulltext (the entries' whole text), instead of the "
                         "stored one."),
                      tr("MODE")});
    parser.addOption({QStringLiteral("max"),
                      tr("With --lookup: print at most N hits per word (default: the settings' "
                         "hit limit)."),
                      tr("N")});
    parser.addOption({QStringLiteral("format"),
                      tr("With --lookup: print entries as text (default) or as HTML."),
                      tr("text|html")});
    parser.addOption(
        {QStringLiteral("first"), tr("With --lookup: print only the first hit's entry text.")});
    parser.addOption(
        {QStringLiteral("headings"), tr("With --lookup: print the headings only, no entry text.")});
    parser.addOption({QStringLiteral("scan"),
                      tr("List the dictionaries found in the places (and in each DIR given) "
                         "without a window.")});
    parser.addOption({QStringLiteral("add"),
                      tr("With --scan: add the new ones to the settings, in the core group and "
                         "group 1.")});
    parser.addPositionalArgument(QStringLiteral("WORD"),
                                 tr("Words to look up, joined by spaces into one search."),
                                 QStringLiteral("[WORD...]"));
}

CommandLine::Result CommandLine::parse(const QStringList& args) {
    QCommandLineParser parser;
    describe(parser);
    Result result;
    if (!parser.parse(args)) {
        result.action = Action::Error;
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(QStringLiteral("help-all"))) {
        result.action = Action::HelpAll;
        return result;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        result.action = Action::Help;
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.action = Action::Version;
        return result;
    }
    for (const char* name : kLookupOnly) {
        if (parser.isSet(QLatin1String(name))) {
            result.action = Action::Error;
            result.error = tr("--%1 is an option of --lookup").arg(QLatin1String(name));
            return result;
        }
    }
    for (const char* name : kScanOnly) {
        if (parser.isSet(QLatin1String(name))) {
            result.action = Action::Error;
            result.error = tr("--%1 is an option of --scan").arg(QLatin1String(name));
            return result;
        }
    }
    result.word = parser.positionalArguments().join(QLatin1Char(' '));
    return result;
}

bool CommandLine::handToRunningWindow(const QString& word, QString* reason, bool* noInstance) {
    const QCopTransport::SendStatus status = QCopTransport::send(
        QByteArrayLiteral("QPE/Application/quorl"), QByteArrayLiteral("lookup(QString)"),
        QCopFrame::writeString(word), reason);
    if (noInstance)
        *noInstance = status == QCopTransport::SendStatus::NoListener;
    return status == QCopTransport::SendStatus::Delivered;
}

CommandLine::Action CommandLine::helpOrVersion(int argc, char** argv) {
    const struct {
        const char* arg;
        Action action;
    } asks[] = {
        {"-h", Action::Help},          {"--help", Action::Help},        {"-help", Action::Help},
        {"-?", Action::Help},          {"--help-all", Action::HelpAll}, {"-v", Action::Version},
        {"--version", Action::Version}};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            break;
        for (const auto& a : asks) {
            if (std::strcmp(argv[i], a.arg) == 0)
                return a.action;
        }
    }
    return Action::Window;
}

QString CommandLine::helpText(bool all) {
    QCommandLineParser parser;
    describe(parser);
    QString text = parser.helpText();
    if (!all)
        return text;
    // Qt's own options are taken by the application object before the
    // program sees its arguments.
    text += tr("\nQt's options (see the Qt documentation):\n"
               "  -platform NAME, -display DISPLAY, -style STYLE, -stylesheet FILE,\n"
               "  -reverse, -qwindowgeometry GEOMETRY, -qwindowtitle TITLE, -session ID\n");
    return text;
}

QString CommandLine::versionText() {
    return QStringLiteral("quorl %1\n").arg(QLatin1String(QUORL_VERSION));
}

int CommandLine::answer(const Result& result) {
    switch (result.action) {
    case Action::Help:
    case Action::HelpAll:
        print(stdout, helpText(result.action == Action::HelpAll));
        return 0;
    case Action::Version:
        print(stdout, versionText());
        return 0;
    case Action::Error:
        print(stderr, QStringLiteral("quorl: %1\n").arg(result.error) +
                          tr("Try 'quorl --help' for the options.\n"));
        return 2;
    case Action::Window:
        break;
    }
    return 0;
}
