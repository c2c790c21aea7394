#pragma once
#include <QColor>
#include <QFont>
#include <QListWidgetItem>
#include <QString>
#include <QStyledItemDelegate>
#include <memory>

class QListWidget;
class QPainter;
class QPalette;
class QTextDocument;

// A list row that shows rich text. The laid-out text is cached and rebuilt
// only when the list's font or the row's selection state changes. While the
// row is selected its external-character images are swapped for their
// highlighted variants ("n-font..." sources become "h-font...").
class QListBoxRichText : public QListWidgetItem {
public:
    static constexpr int Type = QListWidgetItem::UserType + 1;

    // text is the row's plain text (QListWidgetItem::text), rich the HTML shown.
    QListBoxRichText(const QString& text, const QString& rich, QListWidget* list = nullptr,
                     int type = Type);
    ~QListBoxRichText() override;
    QListBoxRichText(const QListBoxRichText&) = delete;
    QListBoxRichText& operator=(const QListBoxRichText&) = delete;

    // Draws the row with its top left corner at (0, 0), clipped to the
    // width the text uses and to height.
    void paint(QPainter* painter, const QFont& font, const QPalette& palette, bool selected,
               int height);
    int height(const QFont& font);
    int width(const QFont& font);

    // The HTML as drawn last: image sources name the highlighted variant while
    // the row is selected.
    QString richText;
    // The cached layout; null until the row is measured or drawn.
    const QTextDocument* layout() const { return m_layout.get(); }

    // Makes list draw its QListBoxRichText rows (other rows draw as usual).
    static void install(QListWidget* list);

    // color when it stands out from background with a contrast of 4.5 : 1;
    // otherwise color moved towards fallback (the palette's highlighted
    // text) until it has that contrast, or as much as fallback has.
    static QColor readableOn(const QColor& color, const QColor& background, const QColor& fallback);
    // The contrast ratio of two colours, 1 .. 21 (WCAG 2).
    static double contrast(const QColor& a, const QColor& b);

private:
    void prepare(const QFont& font, bool selected);
    // Text colours of the row's own (a dictionary's title colour) made
    // readable on highlight; an invalid highlight restores them.
    void showOn(const QFont& font, bool selected, const QColor& highlight,
                const QColor& highlightedText);

    std::unique_ptr<QTextDocument> m_layout;
    QFont m_layoutFont;
    // The highlight the layout's colours are adjusted to; invalid: as written.
    QColor m_shownOn;
};

// Draws the QListBoxRichText rows of one list.
class RichTextDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RichTextDelegate(QListWidget* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QListBoxRichText* row(const QModelIndex& index) const;

    QListWidget* m_list;
};
