// The headless look-up: settings read as the window reads them, the group
// searched as the search view searches it, every hit printed.
#include "app/lookup.h"

#include "app/startup.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "library/booklist.h"
#include "library/bookoptionsfromconf.h"
#include "library/places.h"
#include "platform/imageregistry.h"
#include "view/groupsearch.h"

#include <QCoreApplication>
#include <QTranslator>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const char kUsage[] = "usage: quorl --lookup [--group N] [--match forward|backward|exact|keyword|"
                      "cross] [--format text|html] [--first | --headings] [--] WORD... | -\n";

// Images kept across words (see Lookup::lookUp).
constexpr qsizetype kMostImages = 1024;

const char* const kModeNames[] = {"forward", "backward", "exact", "keyword", "cross"};

// Takes the settings' dictionaries and font; never shows anything.
class LookupTarget : public BookListTarget {
public:
    // External characters are sized from the display font, as in the window.
    void changeFont(const QFont& font) override { QBookEntry::font = font; }
};

// A value of an option given as "--name value" or "--name=value".
bool takeValue(const QStringList& args, qsizetype& i, const QString& name, QString* value,
               bool* matched) {
    const QString& arg = args.at(i);
    *matched = false;
    if (arg == name) {
        *matched = true;
        if (i + 1 >= args.size())
            return false;
        *value = args.at(++i);
        return true;
    }
    if (arg.startsWith(name + QLatin1Char('='))) {
        *matched = true;
        *value = arg.mid(name.size() + 1);
        return true;
    }
    return true;
}

QString headingText(const QString& heading) {
    QString text = htmlToText(heading);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

// Whether text at p (n characters left) starts with the ASCII text lit.
bool startsAt(const char16_t* p, qsizetype n, std::string_view lit) {
    if (n < qsizetype(lit.size()))
        return false;
    for (size_t k = 0; k < lit.size(); ++k) {
        if (p[k] != char16_t(lit[k]))
            return false;
    }
    return true;
}

// Index of the first '<' or '&' at or after from; size when there is none.
qsizetype nextMarkup(const char16_t* data, qsizetype from, qsizetype size) {
    qsizetype i = from;
#ifdef __SSE2__
    // Eight characters at a time: plain text is by far the most of a page.
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i amp = _mm_set1_epi16(u'&');
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(chunk, lt), _mm_cmpeq_epi16(chunk, amp)));
        if (mask != 0)
            return i + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u'<' || data[i] == u'&')
            return i;
    }
    return size;
}

// A tag name against a lower-case one, ignoring ASCII case.
bool isName(QStringView name, std::string_view lower) {
    if (name.size() != qsizetype(lower.size()))
        return false;
    for (size_t k = 0; k < lower.size(); ++k) {
        char16_t c = name.utf16()[k];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c != char16_t(lower[k]))
            return false;
    }
    return true;
}

QChar entityChar(QStringView name, bool* ok) {
    static const struct {
        const char* name;
        char c;
    } kEntities[] = {{"nbsp", ' '}, {"lt", '<'},   {"gt", '>'},
                     {"amp", '&'},  {"quot", '"'}, {"apos", '\''}};
    for (const auto& e : kEntities) {
        if (name == QLatin1String(e.name)) {
            *ok = true;
            return QLatin1Char(e.c);
        }
    }
    *ok = false;
    return QChar();
}

// "&...;" at html[at]; appends what it stands for and returns the index after
// it, or -1 when it is no entity we know (the '&' is then plain text).
qsizetype decodeEntity(QStringView html, qsizetype at, QString& out) {
    const qsizetype end = html.indexOf(QLatin1Char(';'), at + 1);
    if (end < 0 || end - at > 12)
        return -1;
    const QStringView name = html.sliced(at + 1, end - at - 1);
    bool ok = false;
    if (name.startsWith(QLatin1Char('#'))) {
        const bool hex =
            name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
        const uint code = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return -1;
        const char32_t c = code;
        out += QString::fromUcs4(&c, 1);
        return end + 1;
    }
    const QChar c = entityChar(name, &ok);
    if (!ok)
        return -1;
    out += c;
    return end + 1;
}

// The value of attribute name in a tag's text ("img src=... alt=...").
QString attribute(QStringView tag, const char* name) {
    const std::string_view key(name);
    const qsizetype keySize = qsizetype(key.size()) + 1; // with the '='
    qsizetype at = 1;
    for (;; ++at) {
        if (at + keySize > tag.size())
            return QString();
        if (tag.at(at - 1).isSpace() && tag.at(at + keySize - 1) == QLatin1Char('=') &&
            isName(tag.sliced(at, keySize - 1), key))
            break;
    }
    at += keySize;
    if (at < tag.size() && (tag.at(at) == QLatin1Char('"') || tag.at(at) == QLatin1Char('\''))) {
        const QChar quote = tag.at(at);
        const qsizetype end = tag.indexOf(quote, at + 1);
        return end < 0 ? QString() : tag.sliced(at + 1, end - at - 1).toString();
    }
    qsizetype end = at;
    while (end < tag.size() && !tag.at(end).isSpace())
        ++end;
    return tag.sliced(at, end - at).toString();
}

// Appends what a tag (the text between < and >) stands for in plain text.
void appendTagText(QStringView tag, QString& out) {
    qsizetype nameEnd = 0;
    while (nameEnd < tag.size() && !tag.at(nameEnd).isSpace() &&
           tag.at(nameEnd) != QLatin1Char('/'))
        ++nameEnd;
    const QStringView name = tag.first(nameEnd);
    if (isName(name, "p") || isName(name, "br")) {
        out += QLatin1Char('\n');
    } else if (isName(name, "img")) {
        const QString alt = attribute(tag, "alt");
        if (alt.isEmpty())
            return;
        out += QLatin1Char('[');
        for (qsizetype i = 0; i < alt.size();) {
            const qsizetype next = alt.at(i) == QLatin1Char('&') ? decodeEntity(alt, i, out) : -1;
            if (next < 0)
                out += alt.at(i++);
            else
                i = next;
        }
        out += QLatin1Char(']');
    }
}

void append(QByteArray& out, const QString& text) {
    out += text.toUtf8();
}

// One run of the command: settings, dictionaries and the words' output.
class Lookup {
public:
    explicit Lookup(const LookupOptions& options) : m_options(options) {}
    ~Lookup() {
        // The books go before the settings they read their limits from.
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
            std::fprintf(stderr, "quorl: no dictionary in group %d\n", request.group);
            m_reportedNoDictionary = true;
        }
        for (qsizetype i = 0; i < result.rows.size(); ++i) {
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
    void appendEntry(QByteArray& out, const GroupSearch::Row& row) {
        const QString page = row.book->getText(row.book->getHitPosition(row.hitIndex), nullptr);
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

bool isLookupCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--lookup") == 0)
            return true;
    }
    return false;
}

int matchModeFromName(const QString& name) {
    for (int i = 0; i < 5; ++i) {
        if (name == QLatin1String(kModeNames[i]) || name == QString::number(i))
            return i;
    }
    return -1;
}

bool parseLookupArguments(const QStringList& args, LookupOptions* options, QString* error) {
    *options = LookupOptions();
    bool lookup = false;
    bool optionsEnded = false;
    bool first = false;
    bool headings = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            // Blanks around a word are no part of it; a blank word is none.
            const QString word = arg.trimmed();
            if (!word.isEmpty())
                options->words << word;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--lookup")) {
            lookup = true;
            continue;
        }
        if (arg == QLatin1String("--first")) {
            first = true;
            continue;
        }
        if (arg == QLatin1String("--headings")) {
            headings = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options->help = true;
            continue;
        }

        QString value;
        bool matched = false;
        const QString group = QStringLiteral("--group");
        const QString match = QStringLiteral("--match");
        const QString format = QStringLiteral("--format");
        for (const QString& name : {group, match, format}) {
            if (!takeValue(args, i, name, &value, &matched)) {
                *error = QStringLiteral("%1 needs a value").arg(name);
                return false;
            }
            if (!matched)
                continue;
            if (name == group) {
                bool ok = false;
                options->group = value.toInt(&ok);
                if (!ok || options->group < 0 || options->group > 11) {
                    *error = QStringLiteral("bad group \"%1\" (0..11)").arg(value);
                    return false;
                }
            } else if (name == match) {
                options->match = matchModeFromName(value);
                if (options->match < 0) {
                    *error = QStringLiteral("bad match mode \"%1\"").arg(value);
                    return false;
                }
            } else if (value == QLatin1String("text")) {
                options->format = LookupOptions::Format::Text;
            } else if (value == QLatin1String("html")) {
                options->format = LookupOptions::Format::Html;
            } else {
                *error = QStringLiteral("bad format \"%1\" (text or html)").arg(value);
                return false;
            }
            break;
        }
        if (!matched) {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
    }
    if (options->help)
        return true;
    if (!lookup) {
        *error = QStringLiteral("--lookup is missing");
        return false;
    }
    if (first && headings) {
        *error = QStringLiteral("--first and --headings exclude each other");
        return false;
    }
    options->entries = headings ? LookupOptions::Entries::None
                       : first  ? LookupOptions::Entries::First
                                : LookupOptions::Entries::All;
    if (options->words.isEmpty()) {
        *error = QStringLiteral("no words to look up");
        return false;
    }
    return true;
}

QString htmlToText(const QString& html) {
    // Runs of plain characters are copied whole, and the entities book text
    // is full of are matched in place: this runs once per entry printed.
    static constexpr struct {
        std::string_view entity;
        char16_t c;
    } kFrequent[] = {{"&nbsp;", u' '}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&amp;", u'&'}};
    // The text is never longer than the HTML: every tag and entity stands
    // for fewer characters than it takes.
    QString text(html.size(), Qt::Uninitialized);
    char16_t* const buffer = reinterpret_cast<char16_t*>(text.data());
    char16_t* w = buffer;
    const auto put = [&w](QStringView piece) {
        std::copy(piece.utf16(), piece.utf16() + piece.size(), w);
        w += piece.size();
    };
    const QStringView in(html);
    const char16_t* const data = in.utf16();
    const qsizetype size = in.size();
    qsizetype plain = 0; // start of the run not yet copied
    QString rare;        // what the less common tags and entities stand for
    for (qsizetype i = 0; i < size;) {
        i = nextMarkup(data, i, size);
        if (i == size)
            break;
        const char16_t c = data[i];
        qsizetype next = -1;
        if (c == u'<') {
            const char16_t* const close = std::find(data + i + 1, data + size, u'>');
            const qsizetype end = close == data + size ? -1 : close - data;
            if (end > i + 1) {
                put(in.sliced(plain, i - plain));
                const QStringView tag = in.sliced(i + 1, end - i - 1);
                if (isName(tag, "p") || isName(tag, "br")) {
                    *w++ = u'\n';
                } else {
                    rare.clear();
                    appendTagText(tag, rare);
                    put(rare);
                }
                next = end + 1;
            }
        } else {
            put(in.sliced(plain, i - plain));
            for (const auto& f : kFrequent) {
                if (startsAt(data + i, size - i, f.entity)) {
                    *w++ = f.c;
                    next = i + qsizetype(f.entity.size());
                    break;
                }
            }
            if (next < 0) {
                rare.clear();
                next = decodeEntity(in, i, rare);
                put(rare);
            }
            if (next < 0) {
                *w++ = c;
                next = i + 1;
            }
        }
        if (next < 0) {
            ++i;
            continue;
        }
        i = plain = next;
    }
    put(in.sliced(plain));
    text.truncate(w - buffer);

    // Blanks at line ends and empty lines at both ends go.
    QString out;
    out.reserve(text.size());
    const QChar* const t = text.constData();
    const qsizetype tsize = text.size();
    qsizetype pendingBreaks = 0;
    for (qsizetype start = 0; start <= tsize;) {
        const qsizetype end = std::find(t + start, t + tsize, QLatin1Char('\n')) - t;
        qsizetype last = end;
        while (last > start && t[last - 1].isSpace())
            --last;
        if (last > start) {
            if (!out.isEmpty())
                out.resize(out.size() + pendingBreaks, QLatin1Char('\n'));
            out.append(t + start, last - start);
            pendingBreaks = 0;
        }
        ++pendingBreaks;
        start = end + 1;
    }
    return out;
}

QString guardHeaderLines(const QString& text) {
    const char16_t* const t = reinterpret_cast<const char16_t*>(text.constData());
    const auto isHeader = [&](qsizetype at) {
        return startsAt(t + at, text.size() - at, "== ") ||
               startsAt(t + at, text.size() - at, ">> ");
    };
    QString out;
    qsizetype copied = 0;
    for (qsizetype line = 0; line < text.size();) {
        if (isHeader(line)) {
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
    LookupOptions options;
    QString error;
    if (!parseLookupArguments(args, &options, &error)) {
        std::fprintf(stderr, "quorl: %s\n%s", qPrintable(error), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // No display is needed: nothing here draws, and the book engine makes
    // its images without a GUI application.
    QCoreApplication app(argc, argv);
    QTranslator translator;
    installTranslation(app, translator);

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
