// Pictures, sounds and movies of an entry: the hooks that record them while
// the text is read, and what following their links does.
#include "book/multimedia.h"

#include "book/hooks.h"
#include "book/imagepage.h"
#include "book/jpegscanner.h"
#include "book/qbookentry.h"
#include "platform/imageregistry.h"
#include "platform/replacefile.h"
#include "platform/rootpath.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <eb/binary.h>
}

namespace {

// The frontend's report over a long read, when there is a frontend and it
// gives one.
class Progress {
public:
    // m_total is at least 1, so an unknown or zero size still gives the frontend a positive total.
    // Without a frontend, or when it gives no report, m_report stays null and set() does nothing.
    Progress(BinaryRead read, qint64 total) : m_total(qMax<qint64>(1, total)) {
        if (BookFrontend* frontend = QBookEntry::frontend())
            m_report = frontend->startProgress(read, m_total);
    }

    // A read may pass its total by up to one piece, or pass a recorded size, so the value reported
    // is capped at the total.
    void set(qint64 done) {
        if (m_report)
            m_report->setDone(qMin<qint64>(done, m_total));
    }

private:
    qint64 m_total;
    std::unique_ptr<BookFrontend::Progress> m_report;
};

// Bytes asked of eb_read_binary at a time; the read loops below can end up to one piece short of
// this past their limit.
constexpr int kPiece = 10000;

// Copies the bytes into a malloc block that the caller frees. At least one byte is allocated, so
// empty data still gives a non-null pointer. The result is the length: 0 both for empty data and,
// with *data null, when allocation fails.
int toMalloc(const QByteArray& bytes, char** data) {
    *data = static_cast<char*>(std::malloc(size_t(qMax<qsizetype>(1, bytes.size()))));
    if (!*data)
        return 0;
    std::memcpy(*data, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

// Every hook receives the entry being read as its container.
QBookEntry* entryOf(void* container) {
    return static_cast<QBookEntry*>(container);
}

// Says what failed and where.
void logFailure(const char* what, const QBookEntry* entry, const EB_Position& at,
                EB_Error_Code error) {
    qDebug("%s: %s, page %d, offset %d: %s", what, qPrintable(entry->title), at.page, at.offset,
           eb_error_message(error));
}

// False also when the disc type cannot be read.
bool isEpwing(EB_Book* book) {
    EB_Disc_Code disc;
    return eb_disc_type(book, &disc) == EB_SUCCESS && disc == EB_DISC_EPWING;
}

// The selected colour graphic. A JPEG of an EB book has no recorded length,
// so its own structure tells where it ends.
QImage readColorPicture(EB_Book* book, MMItem::PictureKind kind, BinaryRead read) {
    // A non-JPEG picture, or a JPEG of an EPWING book, is read until the library gives no more. A
    // JPEG of any other book is scanned, so that reading stops right after its end marker.
    const QByteArray data = kind != MMItem::Jpeg || isEpwing(book)
                                ? Multimedia::readBinary(book, read)
                                : Multimedia::readJpegBinary(book, read);
    // Null when the bytes do not decode; later steps treat a null picture as having size 0x0.
    return QImage::fromData(data);
}

// Registers a picture under "image<count>", at its displayed size.
void registerPicture(int count, const QImage& picture, int scale, QSize shown) {
    // At 100 percent, or for a null picture, the original is kept. Otherwise it is scaled to
    // exactly the size the img tag states, ignoring aspect ratio, because displayedSize has
    // already rounded both sides.
    QImage image = scale == 100 || picture.isNull()
                       ? picture
                       : picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!image.isNull())
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    ImageRegistry::registerImage(QStringLiteral("image%1").arg(count), image);
}

EB_Error_Code write(EB_Book* book, const QByteArray& html) {
    return writeMarkup(book, html);
}

// A picture inside another link cannot be a link of its own: the anchors
// would nest and the outer one would be lost.
bool insideLink() {
    return hookState().openLink >= 0;
}

// Selects the colour graphic at position, records it as an MMItem, registers the decoded picture
// and writes its img tag. A reduced picture is wrapped in a link to its full-size view.
// inlinePicture starts the scale at 100 percent instead of the user's scale.
EB_Error_Code processColor(QBookEntry* entry, EB_Book* book, EB_Position position,
                           bool inlinePicture) {
    const EB_Error_Code selected = eb_set_binary_color_graphic(book, &position);
    if (selected != EB_SUCCESS) {
        logFailure("eb_set_binary_color_graphic failed", entry, position, selected);
        // Returning EB_SUCCESS lets the reading of the text go on without this picture; only a
        // failed write is passed back.
        return EB_SUCCESS;
    }
    MMItem item;
    item.type = MMItem::Picture;
    item.kind = entry->graphicKind;
    item.position = position; // width and height are a mono picture's only
    entry->mmItems.append(item);
    // The item is appended before the link is written, so this index is the link's second number.
    const int index = int(entry->mmItems.size()) - 1;

    const QImage picture = readColorPicture(book, item.kind, BinaryRead::InlinePicture);
    const BookOptions& s = QBookEntry::options();
    // Even an inline picture can be shrunk by the size limit. For example, a 1000-pixel-wide
    // picture with maxImageWidth 400 gets 100 * 400 / 1000 = 40, and so becomes a link below.
    const int scale =
        Multimedia::pictureScale(inlinePicture ? 100 : s.imageScale, s.imageSizeLimitMode,
                                 s.maxImageWidth, s.maxImageHeight, picture.size());
    const QSize shown = Multimedia::displayedSize(picture.size(), scale);
    // The post-increment gives each picture of the entry its own "image<count>" name, matching
    // what registerPicture used.
    const int count = entry->imageCount++;
    registerPicture(count, picture, scale, shown);

    const QByteArray img = QByteArray("<img src=\"image") + QByteArray::number(count) +
                           "\" width=" + QByteArray::number(shown.width()) +
                           " height=" + QByteArray::number(shown.height()) + ">";
    // A scale of 100 or more shows the picture as it is. A reduced one becomes a link, unless an
    // anchor is already open.
    if (scale > 99 || insideLink())
        return write(book, img);
    // A reduced picture leads to its full-size view.
    EB_Error_Code error = openLink(book, entry, linkTarget(LinkKind::Image, index));
    // Each step runs only while the one before it succeeded, and the first error goes back to the
    // library.
    if (error == EB_SUCCESS)
        error = write(book, "[Image]" + img);
    if (error == EB_SUCCESS)
        error = closeLink(book, entry);
    return error;
}

} // namespace

// Reading binary data.

namespace Multimedia {

// Reads pieces until the library reports an error or no more bytes, or until limit is reached. An
// error part-way leaves what was read so far as the result. The result can pass limit by less than
// one piece.
QByteArray readBinary(EB_Book* book, BinaryRead read, qsizetype limit) {
    // Used for progress only. A size of zero or less makes the limit the progress total.
    const qint64 recorded = EbInternals::binarySize(book);
    Progress progress(read, recorded > 0 ? qMin<qint64>(recorded, limit) : limit);
    QByteArray data;
    char piece[kPiece];
    while (data.size() < limit) {
        ssize_t n = 0;
        if (eb_read_binary(book, sizeof piece, piece, &n) != EB_SUCCESS || n <= 0)
            break;
        data.append(piece, n);
        progress.set(data.size());
    }
    return data;
}

// The scanner counts bytes from the first piece on, so end() is an offset into data. Once it is
// known, data is cut there, which drops whatever the last piece held after FF D9. Without an end
// marker, reading stops at kBinaryLimit or when the library gives no more.
QByteArray readJpegBinary(EB_Book* book, BinaryRead read) {
    Progress progress(read, kBinaryLimit);
    JpegScanner scanner;
    QByteArray data;
    char piece[kPiece];
    while (data.size() < kBinaryLimit) {
        ssize_t n = 0;
        if (eb_read_binary(book, sizeof piece, piece, &n) != EB_SUCCESS || n <= 0)
            break;
        data.append(piece, n);
        progress.set(data.size());
        if (scanner.feed(reinterpret_cast<const unsigned char*>(piece), n)) {
            data.truncate(scanner.end());
            break;
        }
    }
    return data;
}

// Returns a percentage. With limit on, each maximum can lower the scale. For example, scale 150,
// maxWidth 400 and a 1000x500 picture give min(150, 100 * 400 / 1000) = 40.
int pictureScale(int scale, bool limit, int maxWidth, int maxHeight, QSize picture) {
    qint64 s = scale;
    if (limit) {
        // A maximum of 0 or less would make every picture vanish; it sets no limit.
        if (maxWidth > 0 && picture.width() > maxWidth)
            s = qMin<qint64>(s, 100 * qint64(maxWidth) / picture.width());
        if (maxHeight > 0 && picture.height() > maxHeight)
            s = qMin<qint64>(s, 100 * qint64(maxHeight) / picture.height());
    }
    // A user scale of 0 or below still gives 1 percent.
    s = std::clamp<qint64>(s, 1, kMaxScale);
    // Enlarging stops where the copy would get unreasonably big.
    const qint64 side = qMax(picture.width(), picture.height());
    // s * side / 100 is the longer side after scaling. Past kMaxSide the scale drops to the
    // largest that fits, but never below 100, so this step only limits enlargement.
    if (s > 100 && side > 0 && s * side / 100 > kMaxSide)
        s = qMax<qint64>(100, 100 * kMaxSide / side);
    return int(s);
}

// A null or zero-sided picture gives 0x0. Otherwise each side is at least 1 pixel: a 3-pixel side
// at 10 percent gives 30 / 100 = 0, which is raised to 1.
QSize displayedSize(QSize picture, int scale) {
    if (picture.isEmpty())
        return QSize(0, 0);
    return QSize(int(qMax<qint64>(1, qint64(scale) * picture.width() / 100)),
                 int(qMax<qint64>(1, qint64(scale) * picture.height() / 100)));
}

namespace {

// The shell quoting in effect at the point where %s appears.
enum class Quote { Bare, Single, Double };

// Bare wraps the whole name in single quotes and writes each ' as '\'' (close, escaped quote,
// reopen), so a'b becomes 'a'\''b'. Single is already inside single quotes, so only the ' are
// rewritten. Double puts a backslash before each backslash, ", $ and `.
QByteArray quoted(const QByteArray& text, Quote quote) {
    QByteArray out;
    switch (quote) {
    case Quote::Bare:
        return "'" + QByteArray(text).replace("'", "'\\''") + "'";
    case Quote::Single:
        return QByteArray(text).replace("'", "'\\''");
    case Quote::Double:
        for (char c : text) {
            if (c == '\\' || c == '"' || c == '$' || c == '`')
                out += '\\';
            out += c;
        }
        return out;
    }
    return out;
}

} // namespace

// Builds the shell command by putting the path, quoted to suit the quoting at that point, in place
// of the one %s. %% gives a single %. On failure the result is empty and *error, when error is not
// null, says why. A format without %s is returned as it is.
QByteArray movieCommand(const QByteArray& format, const QByteArray& path, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (format.trimmed().isEmpty())
        return fail(QStringLiteral("MovieCommand is empty"));
    QByteArray out;
    bool used = false;
    bool escaped = false; // the previous character was a shell backslash
    Quote quote = Quote::Bare;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%') {
            // A % at the very end reads as '\0' and is refused as a conversion other than %s.
            const char next = i + 1 < format.size() ? format[i + 1] : '\0';
            ++i;
            if (next == '%') {
                out += '%';
                escaped = false;
                continue;
            }
            if (next != 's')
                return fail(QStringLiteral("MovieCommand has a conversion other than %s"));
            if (used)
                return fail(QStringLiteral("MovieCommand has more than one %s"));
            // A backslash would take the first character of the quoted name.
            if (escaped)
                return fail(QStringLiteral("MovieCommand has %s after a backslash"));
            used = true;
            out += quoted(path, quote);
            continue;
        }
        // Each character is copied first; the state it leaves decides how a later %s is quoted. In
        // play "%s" the name is quoted for Double.
        out += c;
        // An escaped character never opens or closes a quote.
        if (escaped) {
            escaped = false;
            continue;
        }
        switch (quote) {
        case Quote::Bare:
            if (c == '\'')
                quote = Quote::Single;
            else if (c == '"')
                quote = Quote::Double;
            else if (c == '\\')
                escaped = true;
            break;
        case Quote::Single:
            if (c == '\'')
                quote = Quote::Bare;
            break;
        case Quote::Double:
            if (c == '"')
                quote = Quote::Bare;
            else if (c == '\\')
                escaped = true;
            break;
        }
    }
    // The command buffer has always held 1024 bytes; a longer command is
    // refused rather than cut somewhere in the middle.
    if (out.size() > 1023)
        return fail(QStringLiteral("the movie command is longer than 1023 bytes"));
    return out;
}

} // namespace Multimedia

// The length, with a malloc copy that the caller frees, read with readBinary's default limit.
int getBinary(EB_Book* book, char** data, BinaryRead read) {
    return toMalloc(Multimedia::readBinary(book, read), data);
}

int getJpegBinary(EB_Book* book, char** data, BinaryRead read) {
    return toMalloc(Multimedia::readJpegBinary(book, read), data);
}

// Hooks.

EB_Error_Code hook_begin_jpeg(EB_Book*, EB_Appendix*, void* container, EB_Hook_Code, int argc,
                              const unsigned int* argv) {
    // argv[2] and argv[3] are the page and offset of the picture data. Only the position and kind
    // are recorded here; the end hook reads and writes the picture.
    QBookEntry* entry = entryOf(container);
    if (argc < 4)
        return EB_SUCCESS;
    entry->graphicPosition = EB_Position{int(argv[2]), int(argv[3])};
    entry->graphicKind = MMItem::Jpeg;
    return EB_SUCCESS;
}

// As for a JPEG, with the BMP kind.
EB_Error_Code hook_begin_bmp(EB_Book*, EB_Appendix*, void* container, EB_Hook_Code, int argc,
                             const unsigned int* argv) {
    QBookEntry* entry = entryOf(container);
    if (argc < 4)
        return EB_SUCCESS;
    entry->graphicPosition = EB_Position{int(argv[2]), int(argv[3])};
    entry->graphicKind = MMItem::Bmp;
    return EB_SUCCESS;
}

EB_Error_Code hook_end_color(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int,
                             const unsigned int*) {
    // graphicKind is reset after processColor, so a second end marker without a beginning writes
    // nothing.
    QBookEntry* entry = entryOf(container);
    // Only a colour picture that began is shown.
    if (entry->graphicKind != MMItem::Jpeg && entry->graphicKind != MMItem::Bmp)
        return EB_SUCCESS;
    const EB_Error_Code error = processColor(entry, book, entry->graphicPosition, false);
    entry->graphicKind = MMItem::NoPicture;
    return error;
}

// The same as hook_end_color, for a picture shown inline: its scale starts at 100 percent.
EB_Error_Code hook_end_in_color(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int,
                                const unsigned int*) {
    QBookEntry* entry = entryOf(container);
    if (entry->graphicKind != MMItem::Jpeg && entry->graphicKind != MMItem::Bmp)
        return EB_SUCCESS;
    const EB_Error_Code error = processColor(entry, book, entry->graphicPosition, true);
    entry->graphicKind = MMItem::NoPicture;
    return error;
}

EB_Error_Code hook_begin_mono(EB_Book*, EB_Appendix*, void* container, EB_Hook_Code, int argc,
                              const unsigned int* argv) {
    QBookEntry* entry = entryOf(container);
    entry->graphicKind = MMItem::Mono;
    // argv[2] is taken as the height and argv[3] as the width; a missing one stays 0.
    entry->monoHeight = argc > 2 ? int(argv[2]) : 0;
    entry->monoWidth = argc > 3 ? int(argv[3]) : 0;
    return EB_SUCCESS;
}

EB_Error_Code hook_end_mono(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int argc,
                            const unsigned int* argv) {
    QBookEntry* entry = entryOf(container);
    // Goes on only when graphicKind equals 3 and the marker has at least three arguments. The kind
    // is reset before reading, so a failure below leaves nothing pending.
    if (entry->graphicKind != 3 || argc < 3)
        return EB_SUCCESS;
    entry->graphicKind = MMItem::NoPicture;
    EB_Position position{int(argv[1]), int(argv[2])};
    const EB_Error_Code selected =
        eb_set_binary_mono_graphic(book, &position, entry->monoWidth, entry->monoHeight);
    if (selected != EB_SUCCESS) {
        logFailure("eb_set_binary_mono_graphic failed", entry, position, selected);
        return EB_SUCCESS;
    }
    const QImage picture = QImage::fromData(Multimedia::readBinary(book));
    const BookOptions& s = QBookEntry::options();
    // Unlike a colour picture, a mono picture always starts from the user's scale.
    const int scale = Multimedia::pictureScale(s.imageScale, s.imageSizeLimitMode, s.maxImageWidth,
                                               s.maxImageHeight, picture.size());
    const int count = entry->imageCount++;
    registerPicture(count, picture, scale, Multimedia::displayedSize(picture.size(), scale));

    // The registered image already has its displayed size, so no width or height is written.
    const QByteArray img = "<img src=\"image" + QByteArray::number(count) + "\">";
    EB_Error_Code error = EB_SUCCESS;
    // A reduced mono picture gets a separate "[Image]" link in front of it, while the picture
    // itself stays outside the link. The item is recorded only in this case, so the link can point
    // at it by index.
    if (scale <= 99 && !insideLink()) {
        MMItem item;
        item.type = MMItem::Picture;
        item.kind = MMItem::Mono;
        item.position = position;
        item.width = entry->monoWidth;
        item.height = entry->monoHeight;
        entry->mmItems.append(item);
        error = openLink(book, entry, linkTarget(LinkKind::Image, int(entry->mmItems.size()) - 1));
        if (error == EB_SUCCESS)
            error = write(book, "[Image]");
        if (error == EB_SUCCESS)
            error = closeLink(book, entry);
    }
    if (error == EB_SUCCESS)
        error = write(book, img);
    return error;
}

EB_Error_Code hook_begin_wave(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int argc,
                              const unsigned int* argv) {
    QBookEntry* entry = entryOf(container);
    hookState().isInReference = true;
    MMItem item;
    item.type = MMItem::Sound;
    // argv[2] to argv[5] are the start and end positions of the sound; with fewer than six
    // arguments the item keeps its default positions.
    if (argc >= 6) {
        item.position = EB_Position{int(argv[2]), int(argv[3])};
        item.end = EB_Position{int(argv[4]), int(argv[5])};
    }
    entry->mmItems.append(item);
    // The entry's own text up to the end of the sound is the link text.
    return openLink(book, entry, linkTarget(LinkKind::Sound, int(entry->mmItems.size()) - 1));
}

EB_Error_Code hook_end_wave(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int,
                            const unsigned int*) {
    hookState().isInReference = false;
    return closeLink(book, entryOf(container));
}

EB_Error_Code hook_begin_mpeg(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int argc,
                              const unsigned int* argv) {
    QBookEntry* entry = entryOf(container);
    hookState().isInReference = true;
    MMItem item;
    item.type = MMItem::Movie;
    // Up to four words from argv[2] on form the name that eb_set_binary_mpeg is given; fewer
    // arguments fill fewer words.
    for (int i = 0; i < 4 && i + 2 < argc; ++i)
        item.movieName[size_t(i)] = argv[i + 2];
    entry->mmItems.append(item);
    EB_Error_Code error =
        openLink(book, entry, linkTarget(LinkKind::Movie, int(entry->mmItems.size()) - 1));
    if (error == EB_SUCCESS)
        error = write(book, "[Movie]");
    return error;
}

EB_Error_Code hook_end_mpeg(EB_Book* book, EB_Appendix*, void* container, EB_Hook_Code, int,
                            const unsigned int*) {
    hookState().isInReference = false;
    return closeLink(book, entryOf(container));
}

EB_Error_Code text_hook_graphic_reference(EB_Book* book, EB_Appendix*, void* container,
                                          EB_Hook_Code, int argc, const unsigned int* argv) {
    QBookEntry* entry = entryOf(container);
    MMItem item;
    item.type = MMItem::GraphicReference;
    // argv[1] and argv[2] give where the image group is. The group is read only when the link is
    // followed, in showImageGroup.
    if (argc >= 3)
        item.position = EB_Position{int(argv[1]), int(argv[2])};
    entry->mmItems.append(item);
    EB_Error_Code error =
        openLink(book, entry, linkTarget(LinkKind::ImageGroup, int(entry->mmItems.size()) - 1));
    if (error == EB_SUCCESS)
        error = write(book, "[Image]");
    if (error == EB_SUCCESS)
        error = closeLink(book, entry);
    return error;
}

// Following the links.

bool QBookEntry::showImage(int index) {
    if (index < 0 || index >= mmItems.size())
        return false;
    BookFrontend* ui = frontend();
    if (!ui)
        return false;
    const MMItem item = mmItems[index];
    QImage picture;
    QString text;
    // The library takes a non-const position, so it gets this copy rather than the stored item.
    EB_Position position = item.position;
    if (item.type == MMItem::Picture && (item.kind == MMItem::Jpeg || item.kind == MMItem::Bmp)) {
        const EB_Error_Code selected = eb_set_binary_color_graphic(&book, &position);
        if (selected != EB_SUCCESS) {
            logFailure("eb_set_binary_color_graphic failed", this, position, selected);
            return false;
        }
        picture = readColorPicture(&book, item.kind, BinaryRead::LinkedMedia);
    } else if (item.type == MMItem::Picture && item.kind == MMItem::Mono) {
        const EB_Error_Code selected =
            eb_set_binary_mono_graphic(&book, &position, item.width, item.height);
        if (selected != EB_SUCCESS) {
            logFailure("eb_set_binary_mono_graphic failed", this, position, selected);
            return false;
        }
        picture = QImage::fromData(Multimedia::readBinary(&book, BinaryRead::LinkedMedia));
    }
    // A picture that fails to decode is still handed on, with the text to show in its place, and
    // counts as shown.
    if (picture.isNull())
        text = tr("Image Decode Error");
    ui->showPicture(picture, text);
    return true;
}

// Reads at most one page of raw text at position and parses it. The length is clamped to the
// buffer, so parse never looks past raw. position changes only when true is returned: to an
// indirection's target, or to the target of the area the user picks.
bool QBookEntry::showImageGroup(EB_Position& position) {
    EB_Position at = position;
    if (eb_seek_text(&book, &at) != EB_SUCCESS)
        return false;
    char raw[EB_SIZE_PAGE];
    ssize_t length = 0;
    if (eb_read_rawtext(&book, sizeof raw, raw, &length) != EB_SUCCESS)
        return false;
    const ImagePage::Group group = ImagePage::parse(reinterpret_cast<const unsigned char*>(raw),
                                                    size_t(qBound<ssize_t>(0, length, sizeof raw)));
    switch (group.kind) {
    case ImagePage::Group::None:
        return false;
    case ImagePage::Group::Invalid:
        qDebug("%s: the image group at page %d, offset %d leads to no valid position",
               qPrintable(title), position.page, position.offset);
        return false;
    case ImagePage::Group::Indirection:
        // Only one step is taken; the target is not read here.
        position = EB_Position{group.target.page, group.target.offset};
        return true;
    case ImagePage::Group::Page:
        break;
    }
    if (group.rejectedElements > 0)
        qDebug("%s: the image page at page %d, offset %d has %d damaged elements",
               qPrintable(title), position.page, position.offset, group.rejectedElements);
    // Without a user interface (the command-line look-up) nobody can pick
    // an area.
    BookFrontend* ui = frontend();
    if (!ui)
        return false;

    QImage picture;
    // A missing or unreadable picture still lets the user choose an area, with a null image.
    if (group.hasPicture) {
        EB_Position where{group.picture.page, group.picture.offset};
        const EB_Error_Code selected = eb_set_binary_color_graphic(&book, &where);
        if (selected == EB_SUCCESS)
            picture = QImage::fromData(Multimedia::readBinary(&book, BinaryRead::LinkedMedia));
        else
            logFailure("eb_set_binary_color_graphic failed", this, where, selected);
    }
    // If the choice is cancelled, chosen is dropped and position keeps its value.
    EB_Position chosen{-1, 0};
    if (!ui->chooseArea(picture, group.areas, &chosen))
        return false;
    position = chosen;
    return true;
}

bool QBookEntry::showImageGroup(int index, EB_Position& position) {
    if (index < 0 || index >= mmItems.size() || mmItems[index].type != MMItem::GraphicReference)
        return false;
    // Works from a copy of the stored position, so the item itself is never changed.
    EB_Position target = mmItems[index].position;
    if (!showImageGroup(target))
        return false;
    position = target;
    return true;
}

bool QBookEntry::playSound(int index) {
    if (index < 0 || index >= mmItems.size() || mmItems[index].type != MMItem::Sound)
        return false;
    BookFrontend* ui = frontend();
    if (!ui)
        return false;
    EB_Position start = mmItems[index].position;
    EB_Position end = mmItems[index].end;
    const EB_Error_Code selected = eb_set_binary_wave(&book, &start, &end);
    if (selected != EB_SUCCESS) {
        logFailure("eb_set_binary_wave failed", this, start, selected);
        return false;
    }
    const QByteArray sound = Multimedia::readBinary(&book, BinaryRead::LinkedMedia);
    // Nothing is played when the read gives no bytes.
    if (sound.isEmpty())
        return false;
    ui->playSound(sound);
    return true;
}

bool QBookEntry::playMovie(int index) {
    if (index < 0 || index >= mmItems.size() || mmItems[index].type != MMItem::Movie)
        return false;
    BookFrontend* ui = frontend();
    if (!ui)
        return false;
    const MMItem item = mmItems[index];
    const EB_Error_Code selected = eb_set_binary_mpeg(&book, item.movieName.data());
    if (selected != EB_SUCCESS) {
        qDebug("eb_set_binary_mpeg failed: %s, movie item %d: %s", qPrintable(title), index,
               eb_error_message(selected));
        return false;
    }
    // The command first: a setting we refuse leaves the old file alone.
    const QString& format = options().movieCommand;
    // The movie is always written to this one file under the program's root, replacing the
    // previous one.
    const QByteArray path = RootPath::resolveBytes("/home/tmp/quorl.mpg");
    QString error;
    const QByteArray command = Multimedia::movieCommand(format.toLocal8Bit(), path, &error);
    if (command.isEmpty()) {
        qDebug("playMovie: %s; \"%s\" not run", qPrintable(error), qPrintable(format));
        return false;
    }
    // Read with kMovieLimit instead of the default limit. replaceFile writes the whole movie
    // before the command is started.
    const QByteArray movie = Multimedia::readBinary(&book, BinaryRead::LinkedMedia, kMovieLimit);
    if (!replaceFile(path, movie, &error)) {
        qDebug("playMovie: %s", qPrintable(error));
        return false;
    }
    return ui->startMovie(command);
}
