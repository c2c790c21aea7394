#include "view/qbookbrowser.h"

#include "book/linkkind.h"
#include "platform/imageregistry.h"
#include "view/subsupformat.h"

#include <QMouseEvent>
#include <QUrl>
#include <climits>

namespace {

// Last press on any book browser, in viewport coordinates; kNoPress when no
// tap is pending. A move this close to it is pen wobble, not a drag.
constexpr int kNoPress = -10000;
constexpr int kWobble = 4;
QPoint g_press(kNoPress, kNoPress);

// A decimal int with an optional minus sign, nothing else.
bool parseInt(QStringView text, int* value) {
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text = text.mid(1);
    }
    if (text.isEmpty())
        return false;
    qint64 v = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        if (v > qint64(INT_MAX) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    *value = int(v);
    return true;
}

} // namespace

QBookBrowser::QBookBrowser(QWidget* parent, const char* name) : QTextBrowser(parent) {
    if (name)
        setObjectName(QString::fromLatin1(name));
}

bool QBookBrowser::parseLink(const QString& target, int* first, int* second) {
    static const QString scheme = QStringLiteral("qbook:");
    if (!target.startsWith(scheme))
        return false;
    QStringView rest = QStringView(target).mid(scheme.size());
    if (rest.startsWith(QLatin1String("//")))
        rest = rest.mid(2);
    const qsizetype sep = rest.indexOf(QLatin1Char('_'));
    if (sep < 0)
        return false;
    int a = 0, b = 0;
    if (!parseInt(rest.left(sep), &a) || !parseInt(rest.mid(sep + 1), &b))
        return false;
    *first = a;
    *second = b;
    return true;
}

void QBookBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    Q_UNUSED(type);
    if (name.scheme() == QLatin1String("qbook")) {
        int kind = 0, value = 0;
        // Hosts and paths keep their spelling in the URL's string form.
        if (!parseLink(name.toString(), &kind, &value))
            return;
        switch (static_cast<LinkKind>(kind)) {
        case LinkKind::ImageGroup:
            emit showImageGroup(value);
            break;
        case LinkKind::Image:
            emit showImage(value);
            break;
        case LinkKind::Movie:
            emit playMovie(value);
            break;
        case LinkKind::Sound:
            emit playSound(value);
            break;
        default:
            emit goTo(EB_Position{kind, value});
            break;
        }
        return;
    }
    // Anchors inside the entry still scroll; any other target (files, web
    // addresses written into a book) is not followed.
    if (name.scheme().isEmpty() && name.path().isEmpty() && name.hasFragment())
        scrollToAnchor(name.fragment());
}

QVariant QBookBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::ImageResource)
        return ImageRegistry::resource(name);
    return {};
}

void QBookBrowser::mousePressEvent(QMouseEvent* e) {
    g_press = e->position().toPoint();
    QTextBrowser::mousePressEvent(e);
}

void QBookBrowser::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (qAbs(p.x() - g_press.x()) <= kWobble && qAbs(p.y() - g_press.y()) <= kWobble)
        return;
    g_press = QPoint(kNoPress, kNoPress);
    QTextBrowser::mouseMoveEvent(e);
}

void QBookBrowser::showEntry(const QString& html) {
    setHtml(html);
    SubSupFormat::apply(document());
}
