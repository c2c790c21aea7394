#include "view/qlistboxrichtext.h"

#include "platform/imageregistry.h"
#include "view/subsupformat.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

// An <img> source naming one variant of an external character; the quote is
// optional because hand-written rows may leave it out.
QString swapVariant(const QString& html, const QString& from, const QString& to) {
    static const QRegularExpression n(QStringLiteral("(<img\\b[^>]*\\bsrc\\s*=\\s*[\"']?)n-font"),
                                      QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression h(QStringLiteral("(<img\\b[^>]*\\bsrc\\s*=\\s*[\"']?)h-font"),
                                      QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(from))
        return html;
    QString out = html;
    out.replace(from == QLatin1String("n-font") ? n : h, QStringLiteral("\\1") + to);
    return out;
}

int pixelSizeOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

QListBoxRichText::QListBoxRichText(const QString& text, const QString& rich, QListWidget* list,
                                   int type)
    : QListWidgetItem(text, list, type), richText(rich) {}

QListBoxRichText::~QListBoxRichText() = default;

void QListBoxRichText::prepare(const QFont& font, bool selected) {
    if (m_layout && m_layoutFont != font)
        m_layout.reset();
    const QString shown =
        selected ? swapVariant(richText, QStringLiteral("n-font"), QStringLiteral("h-font"))
                 : swapVariant(richText, QStringLiteral("h-font"), QStringLiteral("n-font"));
    if (shown != richText) {
        richText = shown;
        m_layout.reset();
    }
    if (m_layout)
        return;

    m_layout = std::make_unique<QTextDocument>();
    m_shownOn = QColor();
    // Rows find external characters and pictures where the book hooks put them.
    m_layout->setResourceProvider([](const QUrl& url) { return ImageRegistry::resource(url); });
    m_layout->setDefaultFont(font);
    m_layout->setDocumentMargin(1);
    m_layout->setHtml(richText);
    SubSupFormat::apply(m_layout.get());
    // Wide enough that a heading never wraps; the row is clipped instead.
    const qint64 width = qint64(pixelSizeOf(font)) * std::max<qsizetype>(1, richText.size()) * 3;
    m_layout->setTextWidth(qreal(std::min<qint64>(width, 1 << 20)));
    m_layoutFont = font;
}

void QListBoxRichText::showOn(const QFont& font, bool selected, const QColor& highlight,
                              const QColor& highlightedText) {
    if (m_shownOn == highlight)
        return;
    if (m_shownOn.isValid()) {
        // Back to the colours as written, then adjusted anew if need be.
        m_layout.reset();
        prepare(font, selected);
    }
    if (!highlight.isValid())
        return;
    struct Change {
        int from;
        int length;
        QColor color;
    };
    QList<Change> changes;
    for (QTextBlock block = m_layout->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            const QColor color = format.foreground().color();
            const QColor readable = readableOn(color, highlight, highlightedText);
            if (readable != color)
                changes.append({fragment.position(), fragment.length(), readable});
        }
    }
    for (const Change& change : std::as_const(changes)) {
        QTextCursor cursor(m_layout.get());
        cursor.setPosition(change.from);
        cursor.setPosition(change.from + change.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(change.color);
        cursor.mergeCharFormat(format);
    }
    m_shownOn = highlight;
}

double QListBoxRichText::contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](float v) {
            return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = c.toRgb();
        return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
               0.0722 * channel(rgb.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor QListBoxRichText::readableOn(const QColor& color, const QColor& background,
                                    const QColor& fallback) {
    // 4.5 : 1 reads well; where even the palette's own highlighted text has
    // less, that much has to do.
    const double wanted = 4.5;
    if (contrast(color, background) >= wanted)
        return color;
    const double needed = std::min(wanted, contrast(fallback, background));
    // Keep as much of the colour as reading allows.
    const QColor from = color.toRgb();
    const QColor to = fallback.toRgb();
    for (int step = 1; step < 8; ++step) {
        const float t = float(step) / 8;
        const QColor mixed = QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                                              from.greenF() + (to.greenF() - from.greenF()) * t,
                                              from.blueF() + (to.blueF() - from.blueF()) * t);
        if (contrast(mixed, background) >= needed)
            return mixed;
    }
    return fallback;
}

void QListBoxRichText::paint(QPainter* painter, const QFont& font, const QPalette& palette,
                             bool selected, int height) {
    prepare(font, selected);
    // A title colour chosen for the plain background may vanish in the highlight.
    showOn(font, selected, selected ? palette.color(QPalette::Highlight) : QColor(),
           palette.color(QPalette::HighlightedText));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    context.palette.setColor(QPalette::Text, selected ? palette.color(QPalette::HighlightedText)
                                                      : palette.color(QPalette::WindowText));
    context.clip = QRectF(0, 0, m_layout->idealWidth() + 2 * m_layout->documentMargin(), height);
    painter->save();
    painter->setClipRect(context.clip, Qt::IntersectClip);
    m_layout->documentLayout()->draw(painter, context);
    painter->restore();
}

int QListBoxRichText::height(const QFont& font) {
    prepare(font, isSelected());
    return qCeil(m_layout->size().height());
}

int QListBoxRichText::width(const QFont& font) {
    prepare(font, isSelected());
    return qCeil(m_layout->idealWidth() + 2 * m_layout->documentMargin());
}

void QListBoxRichText::install(QListWidget* list) {
    list->setItemDelegate(new RichTextDelegate(list));
    // Rows share one height, so the list measures one row instead of all.
    list->setUniformItemSizes(true);
}

RichTextDelegate::RichTextDelegate(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {}

QListBoxRichText* RichTextDelegate::row(const QModelIndex& index) const {
    QListWidgetItem* item = m_list->item(index.row());
    return item && item->type() >= QListBoxRichText::Type ? static_cast<QListBoxRichText*>(item)
                                                          : nullptr;
}

void RichTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QListBoxRichText* rich = row(index);
    if (!rich) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style draws the row's background and selection; the text is ours.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->translate(option.rect.topLeft());
    rich->paint(painter, option.font, option.palette, selected, option.rect.height());
    painter->restore();
}

QSize RichTextDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QListBoxRichText* rich = row(index);
    if (!rich)
        return QStyledItemDelegate::sizeHint(option, index);
    return QSize(rich->width(option.font), rich->height(option.font));
}
