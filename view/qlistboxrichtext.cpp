#include "view/qlistboxrichtext.h"

#include "platform/imageregistry.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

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
    // Rows find external characters and pictures where the book hooks put them.
    m_layout->setResourceProvider([](const QUrl& url) { return ImageRegistry::resource(url); });
    m_layout->setDefaultFont(font);
    m_layout->setDocumentMargin(1);
    m_layout->setHtml(richText);
    // Wide enough that a heading never wraps; the row is clipped instead.
    const qint64 width = qint64(pixelSizeOf(font)) * std::max<qsizetype>(1, richText.size()) * 3;
    m_layout->setTextWidth(qreal(std::min<qint64>(width, 1 << 20)));
    m_layoutFont = font;
}

void QListBoxRichText::paint(QPainter* painter, const QFont& font, const QPalette& palette,
                             bool selected, int height) {
    prepare(font, selected);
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
