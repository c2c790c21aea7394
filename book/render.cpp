// Entry text as HTML: the reading loop around the text hooks, the links the
// hooks mark, and the pages that report a failed read.
#include "book/render.h"

#include "book/gb2312.h"
#include "book/hooks.h"
#include "book/qbookentry.h"
#include "config/vexaconf.h"
#include "platform/rootpath.h"
#include "platform/textcodec.h"

#include <QProgressBar>
#include <QVector>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

const std::array<LinkKey, 32> LinkKeys = {{
    {'1', 1},  {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},  {'8', 8},
    {'9', 9},  {'A', 10}, {'B', 11}, {'D', 13}, {'E', 14}, {'F', 15}, {'G', 16}, {'H', 17},
    {'I', 18}, {'J', 19}, {'K', 20}, {'L', 21}, {'M', 22}, {'N', 23}, {'O', 24}, {'P', 25},
    {'Q', 26}, {'R', 27}, {'S', 28}, {'T', 29}, {'U', 30}, {'W', 32}, {'Y', 34}, {'Z', 35},
}};

QByteArray linkLabel(int index) {
    QByteArray label("<font color=\"#ff0000\"><b>[");
    if (index >= 0 && index < int(LinkKeys.size()))
        label += '#' + QByteArray(1, LinkKeys[index].label);
    else
        label += QString::fromLatin1("%1").arg(index + 4, 2, 36).toLatin1();
    return label + "]</b></font>";
}

int linkIndexForKey(int key) {
    if (key < 0) {
        const qint64 typed = -qint64(key);
        if (typed > 35)
            return typed - 4 > INT_MAX ? -1 : int(typed - 4);
        for (int i = 0; i < int(LinkKeys.size()); ++i)
            if (LinkKeys[i].value == typed)
                return i;
        return -1;
    }
    for (int i = 0; i < int(LinkKeys.size()); ++i)
        if (LinkKeys[i].label == key)
            return i;
    return -1;
}

EB_Position QBookEntry::getLinkPosition(int key) const {
    const int index = linkIndexForKey(key);
    EB_Position position{0, -1};
    if (index < 0 || index >= positionList.size())
        return position;
    int page = 0, offset = 0;
    if (std::sscanf(positionList[index].toLatin1().constData(), "%d_%d", &page, &offset) == 2)
        position = EB_Position{page, offset};
    return position;
}

namespace {

// Bytes asked of the EB Library per call.
constexpr int kChunk = 1000;
// Setting defaults for a process without a settings object.
constexpr int kDefaultMaxContentLength = 16000;
// A reference that spans the length limit is completed, but a book whose
// reference never ends must not make us read the rest of the file.
constexpr qint64 kReferenceAllowance = 64 * 1024;
// A position this many bytes after an entry's start shows the whole entry.
constexpr int kSnapDistance = 4;
// Image pages and indirections followed before one read gives up.
constexpr int kMaxImageGroupSteps = 256;

qint64 address(const EB_Position& p) {
    return qint64(p.page - 1) * EB_SIZE_PAGE + p.offset;
}

bool samePosition(const EB_Position& a, const EB_Position& b) {
    return a.page == b.page && a.offset == b.offset;
}

// Diagnostic copies of the last entry, for looking at what the hooks wrote.
// Only with QUORL_DEBUG_DUMP set, and never through a link someone planted.
void debugDump(const char* fixedPath, const QByteArray& bytes) {
    if (!qEnvironmentVariableIsSet("QUORL_DEBUG_DUMP"))
        return;
    const QByteArray path = RootPath::resolveBytes(fixedPath);
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const char* data = bytes.constData();
    qsizetype rest = bytes.size();
    while (rest > 0) {
        const ssize_t n = ::write(fd, data, size_t(rest));
        if (n <= 0)
            break;
        data += n;
        rest -= n;
    }
    ::close(fd);
}

// A position just after an entry's start (a hit often points a few bytes
// in) shows the whole entry; one further in shows from where it is, and
// insideEntry tells so. A position inside a two-byte character or escape
// cannot be read from, so the few bytes before it are tried as well. When
// the entry's start cannot be found because the text after the entry is
// broken, the position is read as it is. False when nothing can be read.
bool snapToEntry(EB_Book* book, EB_Appendix* app, EB_Position& position, bool& insideEntry) {
    const qint64 requested = address(position);
    for (int back = 0; back <= kSnapDistance && requested - back >= 0; ++back) {
        const qint64 at = requested - back;
        EB_Position candidate{int(at / EB_SIZE_PAGE + 1), int(at % EB_SIZE_PAGE)};
        if (eb_seek_text(book, &candidate) != EB_SUCCESS)
            return false;
        const EB_Error_Code forward = eb_forward_text(book, app);
        if (forward != EB_SUCCESS) {
            if (forward == EB_ERR_END_OF_CONTENT && back == 0) {
                insideEntry = false;
                return true;
            }
            continue;
        }
        EB_Position start;
        if (eb_backward_text(book, app) != EB_SUCCESS || eb_tell_text(book, &start) != EB_SUCCESS) {
            if (back > 0)
                continue;
            insideEntry = false;
            return true;
        }
        if (std::llabs(address(start) - requested) <= kSnapDistance) {
            position = start;
            insideEntry = false;
        } else {
            position = candidate;
            insideEntry = true;
        }
        return true;
    }
    return false;
}

// Turns the n-th INSERT_MARK into the anchor of positionList[n]. Marks whose
// target never came are dropped; targets without a mark are forgotten.
QByteArray makeLinks(const QByteArray& text, QStringList& positionList) {
    QByteArray out;
    out.reserve(text.size() + text.count(INSERT_MARK[0]) * 64);
    int index = 0;
    qsizetype done = 0;
    for (qsizetype at = text.indexOf(INSERT_MARK[0]); at >= 0;
         at = text.indexOf(INSERT_MARK[0], done)) {
        out.append(text.constData() + done, at - done);
        done = at + 1;
        if (index < positionList.size() && !positionList[index].isEmpty()) {
            out += "<a href=\"qbook:";
            out += positionList[index].toLatin1();
            out += "\">";
            out += linkLabel(index);
        }
        ++index;
    }
    out.append(text.constData() + done, text.size() - done);
    while (positionList.size() > index)
        positionList.removeLast();
    return out;
}

} // namespace

namespace {

// One place met while following image groups; shown marks an image page the
// user saw (as opposed to an indirection that merely led on).
struct Visit {
    EB_Position position;
    bool shown;
};

} // namespace

QString QBookEntry::getText(EB_Position position, QBookBrowser* browser, QWidget* parent) {
    // All hook state belongs to this read.
    HookState& state = hookState();
    state = HookState{};
    state.qbb = browser;
    state.UseSubSupFont = config ? config->useSubSupFont : true;
    state.vexa_stop_code0 = stopCode0;
    state.vexa_stop_code1 = stopCode1;
    positionList.clear();
    graphicKind = 0;
    imageCount = 0;
    mmItems.clear();

    const QByteArray pageStart("<html><body>");
    const QByteArray pageEnd("</body></html>");
    if (!opened) {
        // Nothing of the book can be read; say which book it is.
        QByteArray page = pageStart + pageEnd + "\n\nNot Opened\n";
        page +=
            htmlEscape(QString(title + QStringLiteral(" (") + path + QLatin1Char(')')).toUtf8());
        page += '\n';
        return QString::fromUtf8(page);
    }

    EB_Position remembered{-1, 0};
    if (eb_tell_text(&book, &remembered) != EB_SUCCESS)
        remembered.page = -1;

    // An indirection leads on to another place, an image page lets the user
    // pick one. Going back from a page the user left without choosing
    // returns to the image page before it, past indirections, so that
    // closing a page never shows it again; an indirection that leads to a
    // place already passed is a loop and ends the read.
    {
        QVector<Visit> visited;
        for (int step = 0;; ++step) {
            if (step >= kMaxImageGroupSteps) {
                std::fprintf(stderr, "image groups at %d:%d lead on too long\n", position.page,
                             position.offset);
                return QString();
            }
            if (eb_seek_text(&book, &position) != EB_SUCCESS)
                return QString();
            unsigned char head[10] = {};
            ssize_t got = 0;
            if (eb_read_rawtext(&book, sizeof head, reinterpret_cast<char*>(head), &got) !=
                EB_SUCCESS)
                got = 0;
            const bool indirection =
                got >= 10 && head[0] == 0x1F && head[1] == 0x4B && head[9] == 0x6B;
            const bool imagePage = got >= 2 && head[0] == 0x1F && head[1] == 0x4C;
            if (!indirection && !imagePage)
                break;
            visited.append(Visit{position, imagePage});
            EB_Position next = position;
            if (showImageGroup(next, parent)) {
                if (indirection) {
                    for (const Visit& v : visited)
                        if (!v.shown && samePosition(v.position, next)) {
                            std::fprintf(stderr, "image groups at %d:%d lead in a circle\n",
                                         next.page, next.offset);
                            return QString();
                        }
                }
                std::fprintf(stderr, "goto %d:%d\n", next.page, next.offset);
                position = next;
                continue;
            }
            // Back to the image page before this one, if there is one.
            visited.removeLast();
            while (!visited.isEmpty() && !visited.last().shown)
                visited.removeLast();
            if (visited.isEmpty())
                return QString();
            position = visited.takeLast().position;
        }
    }

    if (eb_seek_text(&book, &position) != EB_SUCCESS)
        return QString();
    EB_Appendix* app = eb_is_appendix_bound(&appendix) ? &appendix : nullptr;
    state.in_subsup = false;
    state.n_decoration = 0;

    bool insideEntry = false;
    if (!snapToEntry(&book, app, position, insideEntry))
        return QString();
    if (eb_seek_text(&book, &position) != EB_SUCCESS)
        return QString();

    const int maxContentLength =
        qMax(1, config ? config->maxContentLength : kDefaultMaxContentLength);
    std::unique_ptr<QProgressBar> progress;
    if (parent && (!config || config->enableProgressBar)) {
        progress = std::make_unique<QProgressBar>(parent);
        progress->setRange(0, maxContentLength);
        progress->setGeometry(10, 200, 200, 40);
        progress->show();
        progress->reset();
    }

    qint64 limit = maxContentLength;
    int passes = 1;
    if (stopCodeMode == 2) {
        limit = 5 * qint64(maxContentLength);
        passes = 50;
    }
    const qint64 hardLimit = limit + kReferenceAllowance;
    const bool stopAtKeyword = stopCodeMode == 3 && insideEntry;

    QByteArray text;
    qint64 total = 0;
    bool truncated = false;
    bool finished = false;
    EB_Error_Code readError = EB_SUCCESS;
    EB_Position failedAt = position;
    qsizetype keywordSearchFrom = -1; // where "<strong>" may start once a keyword began
    char buffer[kChunk];
    while (passes > 0 && !finished) {
        for (;;) {
            if (progress)
                progress->setValue(int(qMin<qint64>(total, maxContentLength)));
            EB_Position at;
            if (eb_tell_text(&book, &at) != EB_SUCCESS)
                at = EB_Position{-1, 0};
            ssize_t length = 0;
            const EB_Error_Code error =
                eb_read_text(&book, app, &textHooks, this, kChunk, buffer, &length);
            if (error != EB_SUCCESS) {
                std::fprintf(stderr, "eb_read_text\n%s\n%s\n", eb_error_string(error),
                             eb_error_message(error));
                readError = error;
                failedAt = at;
                total = 0;
                break;
            }
            if (length <= 0)
                break;
            if (stopAtKeyword && state.isHookKeyword) {
                // Mode 3: the text ends where the next keyword starts. Its
                // tag may have been written into this chunk or, when the
                // chunk was full, into the next one.
                if (keywordSearchFrom < 0)
                    keywordSearchFrom = qMax<qsizetype>(0, text.size() - 7);
                text.append(buffer, length);
                total += length;
                const qsizetype cut = text.indexOf("<strong>", keywordSearchFrom);
                if (cut >= 0) {
                    total -= text.size() - cut;
                    text.truncate(cut);
                    finished = true;
                    break;
                }
                keywordSearchFrom = qMax<qsizetype>(0, text.size() - 7);
                if (eb_is_text_stopped(&book))
                    break;
                continue;
            }
            text.append(buffer, length);
            total += length;
            if (eb_is_text_stopped(&book))
                break;
            if (total < limit || (state.isInReference && total < hardLimit))
                continue;
            truncated = true;
            finished = true;
            break;
        }
        if (finished || readError != EB_SUCCESS)
            break;
        if (--passes > 0 && eb_forward_text(&book, app) != EB_SUCCESS)
            break;
    }

    // A link the text left open (cut inside a reference) is closed here.
    if (state.openLink >= 0 && state.openLink < positionList.size() &&
        !positionList[state.openLink].isEmpty())
        text += "</a>";
    state.openLink = -1;

    if (truncated) {
        // More continues after the last newline shown. Without one after
        // the start, that would show the same text again, so it continues
        // where reading stopped.
        EB_Position more = state.last_newline;
        if (address(more) <= address(position) && eb_tell_text(&book, &more) != EB_SUCCESS)
            more = position;
        text += "<br>\n ";
        text += INSERT_MARK;
        text += "[[More]]</a>";
        positionList.append(linkTarget(more.page, more.offset));
    }
    if (progress)
        progress->setValue(maxContentLength);
    progress.reset();

    if (total == 0) {
        if (remembered.page != -1)
            eb_seek_text(&book, &remembered);
        QByteArray page = makeLinks(pageStart + text + pageEnd, positionList);
        page += "\n\nRead Error\n";
        const QByteArray where =
            QStringLiteral("%1: page %2, offset %3: %4")
                .arg(title)
                .arg(failedAt.page)
                .arg(failedAt.offset)
                .arg(readError != EB_SUCCESS ? QString::fromLocal8Bit(eb_error_message(readError))
                                             : QStringLiteral("no text"))
                .toUtf8();
        const QString decoded = codec->toUnicode(page);
        return decoded + QString::fromUtf8(htmlEscape(where)) + QLatin1Char('\n');
    }

    debugDump("/tmp/test1.html", text);
    const QByteArray linked = makeLinks(pageStart + text + pageEnd, positionList);
    debugDump("/tmp/test.html", linked);

    QString result = codec->toUnicode(linked);
    if (characterCode == EB_CHARCODE_JISX0208_GB2312) {
        result = decodeGb2312Marks(result);
        debugDump("/tmp/test2.html", result.toUtf8());
    }
    return result;
}
