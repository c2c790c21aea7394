// The headless look-up: settings read as the window reads them, the group
// searched as the search view searches it, every hit printed.
#include "app/lookup.h"

#include "app/startup.h"
#include "book/htmltext.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/booklist.h"
#include "library/bookoptionsfromconf.h"
#include "library/groupfulltext.h"
#include "library/groupsearch.h"
#include "library/places.h"
#include "platform/imageregistry.h"

#include <QCoreApplication>
#include <QTranslator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// Images kept across words (see Lookup::lookUp).
constexpr qsizetype kMostImages = 1024;

// Takes the settings' dictionaries and font; never shows anything.
class LookupTarget : public BookListTarget {
public:
    // External characters are sized from the display font, as in the window.
    void changeFont(const QFont& font) override { QBookEntry::font = font; }
};

// Whether text has a header mark ("== ", ">> ") at at.
bool isHeaderAt(const QString& text, qsizetype at) {
    const QStringView rest = QStringView(text).sliced(at);
    return rest.startsWith(QLatin1String("== ")) || rest.startsWith(QLatin1String(">> "));
}

QString headingText(const QString& heading) {
    QString text = htmlToText(heading);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

void append(QByteArray& out, const QString& text) {
    out += text.toUtf8();
}

// One run of the command: settings, dictionaries and the words' output.
class Lookup {
public:
    explicit Lookup(const LookupOptions& options) : m_options(options) {}
    ~Lookup() {
        // The dictionaries go first, then the settings, as when the window closes.
        m_target.reset();
        delete config;
        config = nullptr;
    }
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

    void start() {
        installPlaces();
        config = new VexaConf("quorl");
        config->readConfig(m_target.get());
        // No frontend: the look-up shows no progress and no pictures.
        QBookEntry::setOptions(bookOptionsFrom(*config));
        if (m_options.group >= 0)
            m_target->books.setGroup(m_options.group);
        if (m_options.match >= 0)
            config->currentMatch = m_options.match;
        // Which places are there decides which books may be bound; each is
        // bound when it is first searched.
        DiskStat::update(config->enableSD, config->enableCF);
    }

    // Looks word up and writes its block to standard output.
    void lookUp(const QString& word) {
        // External characters come back word after word and are made once
        // while the registry keeps them; pictures of earlier entries are
        // dropped before they add up.
        if (ImageRegistry::count() > kMostImages)
            ImageRegistry::clear();
        if (config->currentMatch == QBookEntry::FullTextMatch) {
            lookUpFullText(word);
            return;
        }
        GroupSearch::Request request;
        request.group = QBookEntry::getGroupNumber();
        request.word = word;
        request.mode = config->currentMatch;
        request.stemming = config->stemming;
        request.loadKanaOnDemand = true;
        const GroupSearch::Result result = GroupSearch::run(m_target->books.entries(), request);

        QByteArray out;
        append(out, QStringLiteral(">> ") + word);
        if (result.word != word)
            append(out, QStringLiteral(" -> ") + result.word);
        out += '\n';
        if (result.searched == 0 && !m_reportedNoDictionary) {
            const QString line =
                QCoreApplication::translate("Lookup", "quorl: no dictionary in group %1")
                    .arg(request.group);
            std::fprintf(stderr, "%s\n", qPrintable(line));
            m_reportedNoDictionary = true;
        }
        const qsizetype rows = m_options.maxHits > 0
                                   ? qMin<qsizetype>(result.rows.size(), m_options.maxHits)
                                   : result.rows.size();
        for (qsizetype i = 0; i < rows; ++i) {
            const GroupSearch::Row& row = result.rows.at(i);
            append(out, QStringLiteral("== ") + row.book->getAltTitle() + QLatin1Char('\t') +
                            headingText(row.heading));
            out += '\n';
            const bool withEntry = m_options.entries == LookupOptions::Entries::All ||
                                   (m_options.entries == LookupOptions::Entries::First && i == 0);
            if (withEntry)
                appendEntry(out, row);
        }
        m_found = m_found || !result.rows.isEmpty();
        // Flushed by the caller before it waits for more words, so that a
        // list of words costs a few writes, not one each.
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    }

    bool found() const { return m_found; }

private:
    // Full-text search: one line per entry holding the words, with a
    // snippet, then the first entry's text.
    void lookUpFullText(const QString& word) {
        const int group = QBookEntry::getGroupNumber();
        QList<QBookEntry*> books;
        for (QBookEntry* book : m_target->books.entries()) {
            if (DictionaryGroups::isGroup(group) && book->priority[group] > 0)
                books << book;
        }
        const int limit = m_options.maxHits > 0 ? m_options.maxHits : config->maxHits;
        GroupFullTextScan scan(books, word, limit);
        QList<GroupFullTextHit> hits;
        while (scan.step(std::chrono::milliseconds(1000), hits)) {
        }
        QByteArray out;
        append(out, QStringLiteral(">> ") + word);
        out += '\n';
        if (books.isEmpty() && !m_reportedNoDictionary) {
            const QString line =
                QCoreApplication::translate("Lookup", "quorl: no dictionary in group %1")
                    .arg(group);
            std::fprintf(stderr, "%s\n", qPrintable(line));
            m_reportedNoDictionary = true;
        }
        for (const QString& problem : scan.problems()) {
            if (!m_reportedProblems.contains(problem)) {
                m_reportedProblems << problem;
                std::fprintf(stderr, "quorl: %s\n", qPrintable(problem));
            }
        }
        for (const GroupFullTextHit& found : std::as_const(hits)) {
            QString snippet = found.hit.plainSnippet;
            snippet.replace(QLatin1Char('\t'), QLatin1Char(' '));
            append(out, QStringLiteral("== ") + found.book->getAltTitle() + QLatin1Char('\t') +
                            headingText(found.hit.heading) + QLatin1Char('\t') + snippet);
            out += '\n';
        }
        if (!hits.isEmpty() && m_options.entries != LookupOptions::Entries::None)
            appendEntryAt(out, hits.first().book, hits.first().hit.position);
        m_found = m_found || !hits.isEmpty();
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    }

    void appendEntry(QByteArray& out, const GroupSearch::Row& row) {
        appendEntryAt(out, row.book, row.book->getHitPosition(row.hitIndex));
    }

    void appendEntryAt(QByteArray& out, QBookEntry* book, const EB_Position& position) {
        const QString page = book->getText(position, nullptr);
        if (m_options.format == LookupOptions::Format::Html) {
            append(out, page);
            if (!page.isEmpty() && !page.endsWith(QLatin1Char('\n')))
                out += '\n';
        } else {
            const QString text = guardHeaderLines(htmlToText(page));
            append(out, text);
            if (!text.isEmpty())
                out += '\n';
        }
        out += '\n';
    }

    const LookupOptions& m_options;
    std::unique_ptr<LookupTarget> m_target = std::make_unique<LookupTarget>();
    bool m_found = false;
    bool m_reportedNoDictionary = false;
    QStringList m_reportedProblems;
};

// Each line of standard input as one word; blank lines are skipped. What
// has been printed is flushed before each read that may wait, so that a
// program feeding words one at a time gets each answer at once.
void lookUpStandardInput(Lookup& lookup) {
    QByteArray pending;
    char buffer[64 * 1024];
    for (;;) {
        std::fflush(stdout);
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, got);
        qsizetype start = 0;
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
            const QString word =
                QString::fromUtf8(QByteArrayView(pending).sliced(start, end - start)).trimmed();
            if (!word.isEmpty())
                lookup.lookUp(word);
        }
        pending.remove(0, start);
    }
    // A last line without its line break.
    const QString word = QString::fromUtf8(pending).trimmed();
    if (!word.isEmpty())
        lookup.lookUp(word);
}

} // namespace

QString guardHeaderLines(const QString& text) {
    const char16_t* const t = reinterpret_cast<const char16_t*>(text.constData());
    QString out;
    qsizetype copied = 0;
    for (qsizetype line = 0; line < text.size();) {
        if (isHeaderAt(text, line)) {
            if (out.isNull())
                out.reserve(text.size() + 16);
            out.append(QStringView(text).sliced(copied, line - copied));
            out.append(QLatin1Char(' '));
            copied = line;
        }
        const char16_t* const end = std::find(t + line, t + text.size(), u'\n');
        if (end == t + text.size())
            break;
        line = end - t + 1;
    }
    if (copied == 0 && out.isNull())
        return text;
    out.append(QStringView(text).sliced(copied));
    return out;
}

int runLookup(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // No display is needed: nothing here draws, and the book engine makes
    // its images without a GUI application. Made first, so that mistakes
    // are reported in the user's language.
    QCoreApplication app(argc, argv);
    QTranslator translator;
    installTranslation(app, translator);

    LookupOptions options;
    QString error;
    const QString usage = QCoreApplication::translate("LookupOptions", kLookupUsage);
    if (!parseLookupArguments(args, &options, &error)) {
        std::fprintf(stderr, "quorl: %s\n%s", qPrintable(error), qPrintable(usage));
        return 2;
    }
    if (options.help) {
        std::fputs(qPrintable(usage), stdout);
        return 0;
    }

    Lookup lookup(options);
    lookup.start();
    for (const QString& word : std::as_const(options.words)) {
        if (word == QLatin1String("-"))
            lookUpStandardInput(lookup);
        else
            lookup.lookUp(word);
    }
    return lookup.found() ? 0 : 1;
}
