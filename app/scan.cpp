// The headless scan: the same BookScan the dictionary setup runs, its
// findings printed, and with --add written to the settings file.
#include "app/scan.h"

#include "app/startup.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/booklist.h"
#include "library/bookscan.h"
#include "library/places.h"
#include "platform/config.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Groups a dictionary added here joins: the core group and group 1.
const QList<int> kAddedGroups = {DictionaryGroups::kCore, 1};

class ScanTarget : public BookListTarget {
public:
    void changeFont(const QFont&) override {}
};

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

// Tabs and line breaks in a title would break the line format.
QString field(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

struct ScanArguments {
    bool add = false;
    QStringList folders;
};

// False with *error set on anything but --scan, --add and folders.
bool parseArguments(const QStringList& args, ScanArguments* out, bool* help, QString* error) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption scan(QStringLiteral("scan"));
    const QCommandLineOption add(QStringLiteral("add"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(scan);
    parser.addOption(add);
    parser.addOption(helpOption);
    parser.addPositionalArgument(QStringLiteral("DIR"), QString(), QStringLiteral("[DIR...]"));
    if (!parser.parse(QStringList{QStringLiteral("quorl")} + args)) {
        *error = parser.errorText();
        return false;
    }
    *help = parser.isSet(helpOption);
    out->add = parser.isSet(add);
    out->folders = parser.positionalArguments();
    return true;
}

const char kUsage[] = "usage: quorl --scan [--add] [--] [DIR...]\n";

} // namespace

bool isScanCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--scan") == 0)
            return true;
    }
    return false;
}

int runScan(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    ScanArguments arguments;
    bool help = false;
    QString error;
    if (!parseArguments(args, &arguments, &help, &error)) {
        std::fprintf(stderr, "quorl: %s\n%s", qPrintable(error), kUsage);
        return 2;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    QCoreApplication app(argc, argv);
    QTranslator translator;
    installTranslation(app, translator);

    installPlaces();
    // The settings as the window reads them. The media are not looked at,
    // so the configured books are not opened: only their folders matter.
    auto target = std::make_unique<ScanTarget>();
    VexaConf settings("quorl");
    settings.readConfig(target.get());

    BookScan scan(&target->books);
    scan.scanPlaces();
    for (const QString& folder : std::as_const(arguments.folders)) {
        if (!scan.scanFolder(folder)) {
            std::fprintf(stderr, "quorl: %s\n", qPrintable(scan.error()));
            return 2;
        }
    }

    QSet<QString> added;
    if (arguments.add && !scan.newBooks().isEmpty()) {
        // Read again under the lock and written at once, so that a file
        // another instance wrote since the start is what gets the books.
        const Config::Lock lock(Config::filePath(settings.configName));
        target = std::make_unique<ScanTarget>();
        settings.readConfig(target.get());
        const AddedBooks result = addFoundBooks(target->books, scan.newBooks(), kAddedGroups);
        for (const QString& line : result.skipped)
            std::fprintf(stderr, "quorl: %s\n", qPrintable(line));
        for (const QBookEntry* book : target->books)
            added.insert(book->path + QLatin1Char(':') + QString::number(book->subbook));
        // A first setup would otherwise search a group the new books are
        // not in (the stored group is 4 until the user picks one).
        const int current = settings.groupNumber;
        const bool currentHasBooks =
            std::any_of(target->books.begin(), target->books.end(),
                        [current](const QBookEntry* b) { return b->priority[current] > 0; });
        if (result.added > 0 && !currentHasBooks)
            settings.groupNumber = kAddedGroups.last();
        const bool written = result.added == 0 || settings.writeConfig(target.get());
        if (!written) {
            std::fprintf(stderr, "quorl: cannot write the settings file %s\n",
                         qPrintable(Config::filePath(settings.configName)));
            return 3;
        }
    }

    QString out;
    for (const FoundBook& book : scan.found()) {
        QString state = book.listed ? QStringLiteral("listed") : QStringLiteral("new");
        if (!book.listed &&
            added.contains(book.path + QLatin1Char(':') + QString::number(book.subbook)))
            state = QStringLiteral("added");
        out += field(book.place) + QLatin1Char('\t') + field(book.path) + QLatin1Char('\t') +
               QString::number(book.subbook) + QLatin1Char('\t') + field(book.title) +
               QLatin1Char('\t') + state + QLatin1Char('\n');
    }
    print(stdout, out);
    return scan.found().isEmpty() ? 1 : 0;
}
