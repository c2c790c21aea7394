// What a desktop user reads: Latin punctuation from a Latin font, the
// search history drop-down in the line's font, a dictionary's title on a
// selected hit row, sub/superscripts without their fonts.
#include "view/displayfont.h"
#include "view/qbookbrowser.h"
#include "view/qhistorylineedit.h"
#include "view/qlistboxrichtext.h"
#include "view/subsupformat.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

namespace {

// The family the glyphs of text[at] come from when text is laid out in font.
QString familyAt(const QString& text, int at, const QFont& font) {
    // A line width of 10000 keeps the whole text on one line. glyphRuns(at, 1) then covers just
    // the character at that position.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(10000);
    layout.endLayout();
    const QList<QGlyphRun> runs = line.glyphRuns(at, 1);
    // rawFont gives the family that actually supplied the glyphs after fallback. This can differ
    // from the one requested. The result is empty when the character produced no run.
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

QString anyJapaneseFamily() {
    // Takes the first family that is listed for Japanese writing and that DisplayFont also counts
    // as Japanese. The result is empty when there is none, and the caller then skips.
    for (const QString& f : QFontDatabase::families(QFontDatabase::Japanese)) {
        if (DisplayFont::isJapanese(f))
            return f;
    }
    return QString();
}

QString anyLatinOnlyFamily() {
    for (const QString& f : QFontDatabase::families(QFontDatabase::Latin)) {
        // Only scalable families, so a requested pixel size is not held to fixed bitmap sizes.
        if (!DisplayFont::isJapanese(f) && QFontDatabase::isSmoothlyScalable(f))
            return f;
    }
    return QString();
}

// The foreground of the first character of word in the row's layout.
QColor colorOf(const QListBoxRichText& row, const QString& word) {
    // word must be present. Otherwise at is -1, no fragment matches, and an invalid QColor is
    // returned.
    const QTextDocument* doc = row.layout();
    const int at = doc->toPlainText().indexOf(word);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() <= at && at < f.position() + f.length())
                return f.charFormat().foreground().color();
        }
    }
    return QColor();
}

// The format of the fragment holding the first character of word.
QTextCharFormat formatOf(const QTextDocument* doc, const QString& word) {
    const int at = doc->toPlainText().indexOf(word);
    // Only the block holding at is walked, since a fragment never spans blocks.
    const QTextBlock block = doc->findBlock(at);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.position() <= at && at < f.position() + f.length())
            return f.charFormat();
    }
    return QTextCharFormat();
}

// The rows of an image that hold ink of one colour: red, green or blue.
struct Ink {
    // A top of -1 means no ink was found, and height() then gives 0.
    int top = -1;
    int bottom = -1;
    int height() const { return top < 0 ? 0 : bottom - top + 1; }
};
Ink inkOf(const QImage& image, Qt::GlobalColor color) {
    // Channel index: 0 for red, 1 for green, and 2 for any other colour passed, treated as blue.
    const int own = color == Qt::red ? 0 : color == Qt::green ? 1 : 2;
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int values[3] = {c.red(), c.green(), c.blue()};
            // A pixel counts as ink when its own channel exceeds 96 and each other channel is
            // below half of it. For red, (200, 90, 40) counts, while (200, 120, 40) does not,
            // because 120 is not below 100. This drops faint, mixed anti-aliased edges.
            bool inked = values[own] > 96;
            for (int other = 0; other < 3; ++other)
                inked = inked && (other == own || values[other] < values[own] / 2);
            // Only rows are recorded: top is the first inked row, bottom the last.
            if (inked) {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
            }
        }
    }
    return ink;
}

} // namespace

class TestLegibility : public QObject {
    Q_OBJECT
private slots:
    void latinTextFromLatinFont_data();
    void latinTextFromLatinFont();
    void historyDropDownUsesLineFont();
    void selectedRowTitleStaysReadable_data();
    void selectedRowTitleStaysReadable();
    void subSupFormats_data();
    void subSupFormats();
    void subSupDrawnAsSuch_data();
    void subSupDrawnAsSuch();
};

// The whole test is skipped unless both a Japanese and a Latin-only family are installed.
void TestLegibility::latinTextFromLatinFont_data() {
    QTest::addColumn<QString>("chosen");
    const QString japanese = anyJapaneseFamily();
    const QString latin = anyLatinOnlyFamily();
    if (japanese.isEmpty() || latin.isEmpty())
        QSKIP("needs a Japanese and a Latin font");
    QTest::newRow("a Japanese font chosen") << japanese;
    QTest::newRow("a Latin font chosen") << latin;
    // The handheld's default, which a desktop does not have.
    QTest::newRow("a font not installed") << QStringLiteral("lcfont");
}

void TestLegibility::latinTextFromLatinFont() {
    QFETCH(QString, chosen);
    QFont font(chosen);
    font.setPixelSize(17);
    font.setBold(true);
    // compose must keep the pixel size and boldness and give exactly two families. The chosen
    // family is among them only when it is installed.
    const QFont display = DisplayFont::compose(font);
    QCOMPARE(display.pixelSize(), 17);
    QVERIFY(display.bold());
    QCOMPARE(display.families().size(), 2);
    if (QFontDatabase::hasFamily(chosen))
        QVERIFY(display.families().contains(chosen));

    // Curly quotes and dashes from the Latin font, kanji and kana from the Japanese one.
    const QString text = QString::fromUtf8("\u201cfoo\u201d \u2018b\u2019 a\u2013b \u2014 "
                                           "\u65e5\u672c\u8a9e\u3072\u3089");
    // Spaces are skipped. Code points from U+3000 up, here the kanji and kana, must come from a
    // Japanese family, and the quotes and dashes below that from a non-Japanese one.
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c.isSpace())
            continue;
        const QString family = familyAt(text, at, display);
        const bool wide = c.unicode() >= 0x3000;
        QVERIFY2(DisplayFont::isJapanese(family) == wide,
                 qPrintable(QStringLiteral("U+%1 from %2").arg(c.unicode(), 4, 16).arg(family)));
    }
}

void TestLegibility::historyDropDownUsesLineFont() {
    // A desktop theme that gives lists a smaller font than the line.
    const QFont small(QStringLiteral("Sans"), 6);
    // Fonts set for a class name apply to widgets of that class. This makes the list view's
    // default font 6 points.
    QApplication::setFont(small, "QAbstractItemView");
    QApplication::setFont(small, "QListView");

    QHistoryLineEdit line(nullptr, "LineEdit");
    line.setEditText(QString::fromUtf8("\u8f9e\u66f8"));
    // Adds the edited text to the history, so the popup has rows to measure.
    line.addCurrentText();
    line.show();
    line.showPopup();
    // The popup's view must take the line edit's font, overriding the theme's smaller one.
    QCOMPARE(line.view()->font(), line.lineEdit()->font());
    // Row 1 of the model is measured. It must be at least as tall as a line in the edit's font.
    const int rowHeight = line.view()->visualRect(line.model()->index(1, 0)).height();
    QVERIFY2(rowHeight >= QFontMetrics(line.lineEdit()->font()).height(),
             qPrintable(QString::number(rowHeight)));
    line.hidePopup();

    // A font chosen later reaches the list as well.
    QFont big = line.font();
    // A font set later on the combo itself must also reach the popup the next time it opens.
    big.setPixelSize(30);
    line.setFont(big);
    line.showPopup();
    QCOMPARE(line.view()->font().pixelSize(), 30);
    line.hidePopup();
}

void TestLegibility::selectedRowTitleStaysReadable_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("highlightedText");
    QTest::addColumn<bool>("kept");

    const QColor desktopBlue(0x30, 0x8c, 0xc6); // Fusion's highlight
    QTest::newRow("navy on the desktop blue")
        << "navy" << desktopBlue << QColor(Qt::white) << false;
    QTest::newRow("purple on the desktop blue")
        << "purple" << desktopBlue << QColor(Qt::white) << false;
    QTest::newRow("navy on a navy highlight")
        << "navy" << QColor(0, 0, 128) << QColor(Qt::white) << false;
    // The pale highlight with black text leaves navy readable, so the title keeps its colour.
    QTest::newRow("navy on a pale highlight, kept")
        << "navy" << QColor(0xcc, 0xe8, 0xff) << QColor(Qt::black) << true;
    QTest::newRow("yellow on a dark highlight, kept")
        << "yellow" << QColor(0x20, 0x20, 0x20) << QColor(Qt::white) << true;
}

void TestLegibility::selectedRowTitleStaysReadable() {
    QFETCH(QString, title);
    QFETCH(QColor, highlight);
    QFETCH(QColor, highlightedText);
    QFETCH(bool, kept);
    // A hit row as the view makes it: the heading, then the title in its colour.
    QListBoxRichText row(QStringLiteral("apple ALT"),
                         QStringLiteral("apple <font color=\"%1\">ALT</font> ").arg(title));
    // Only the highlight colours are set. The rest of the palette keeps its defaults.
    QPalette palette;
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    QFont font;
    font.setPixelSize(16);
    QImage image(300, 40, QImage::Format_ARGB32);
    QPainter painter(&image);

    // Painted as a selected row.
    row.paint(&painter, font, palette, true, 30);
    const QColor shown = colorOf(row, QStringLiteral("ALT"));
    // The bar is 4.5 or the contrast the palette's own highlighted text gets, whichever is lower.
    // A palette whose text is itself below 4.5 therefore sets the bar at that.
    const double needed = std::min(4.5, QListBoxRichText::contrast(highlightedText, highlight));
    QVERIFY2(QListBoxRichText::contrast(shown, highlight) >= needed,
             qPrintable(shown.name() + QStringLiteral(" on ") + highlight.name()));
    // The title's colour survives selection only where it already meets the bar. Otherwise it is
    // replaced with a readable one.
    QCOMPARE(shown == QColor(title), kept);

    // Unselected, the title has its own colour again.
    row.paint(&painter, font, palette, false, 30);
    // The replacement lasts only while the row is selected. Painting it unselected restores the
    // title's own colour.
    QCOMPARE(colorOf(row, QStringLiteral("ALT")), QColor(title));
}

void TestLegibility::subSupFormats_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("family");
    // Columns: the fragment's HTML, what the installed-font check answers, the word to inspect,
    // its expected vertical alignment, and its expected first font family, where "" means none.
    const int sub = QTextCharFormat::AlignSubScript;
    const int sup = QTextCharFormat::AlignSuperScript;
    const int normal = QTextCharFormat::AlignNormal;
    QTest::newRow("subscript without its font: lowered, in the surrounding font")
        << "H<font face=\"ebsub\">2</font>O" << false << "2" << sub << "";
    QTest::newRow("superscript without its font: raised")
        << "x<font face=\"ebsup\">n</font> + 1" << false << "n" << sup << "";
    QTest::newRow("the text after it is normal")
        << "H<font face=\"ebsub\">2</font>O" << false << "O" << normal << "";
    QTest::newRow("bold inside a subscript")
        << "C<font face=\"ebsub\"><b>12</b></font>" << false << "12" << sub << "";
    QTest::newRow("subscript inside a coloured title")
        << "<font color=\"navy\">CO<font face=\"ebsub\">2</font></font>" << false << "2" << sub
        << "";
    // When the font counts as installed, the fragment keeps its family and stays on the baseline.
    QTest::newRow("an installed sub font is kept")
        << "H<font face=\"ebsub\">2</font>O" << true << "2" << normal << "ebsub";
    QTest::newRow("an installed sup font is kept")
        << "x<font face=\"ebsup\">n</font>" << true << "n" << normal << "ebsup";
    QTest::newRow("other families are left alone")
        << "a<font face=\"Serif\">b</font>" << false << "b" << normal << "Serif";
}

// The rewrite of the marked fragments, with the font database stood in for.
void TestLegibility::subSupFormats() {
    QFETCH(QString, html);
    QFETCH(bool, installed);
    QFETCH(QString, word);
    QFETCH(int, alignment);
    QFETCH(QString, family);
    QTextDocument doc;
    doc.setHtml(html);
    const QString plain = doc.toPlainText();
    // Every "is this family installed" query is answered with installed, so the row does not
    // depend on the machine's fonts.
    SubSupFormat::apply(&doc, [&](const QString&) { return installed; });
    // Only formats change. The text itself stays the same.
    QCOMPARE(doc.toPlainText(), plain);
    const QTextCharFormat format = formatOf(&doc, word);
    QCOMPARE(int(format.verticalAlignment()), alignment);
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    // value(0) gives an empty string when no family list is set, which is what the "" rows expect.
    QCOMPARE(families.value(0), family);
}

void TestLegibility::subSupDrawnAsSuch_data() {
    QTest::addColumn<bool>("hitList");
    QTest::newRow("hit list row") << true;
    QTest::newRow("entry") << false;
}

// Where no "ebsub"/"ebsup" font is installed (as on any desktop): a heading
// in the hit list and an entry draw the subscript smaller and below the
// baseline, the superscript smaller and above it.
void TestLegibility::subSupDrawnAsSuch() {
    QFETCH(bool, hitList);
    if (QFontDatabase::hasFamily(QStringLiteral("ebsub")) ||
        QFontDatabase::hasFamily(QStringLiteral("ebsup")))
        QSKIP("this desktop has the sub/superscript fonts");
    // Each character in a colour of its own, to find its ink.
    const QString html =
        QStringLiteral("<font color=\"#ff0000\">H</font><font face=\"ebsub\"><font "
                       "color=\"#00ff00\">2</font></font>x<font face=\"ebsup\"><font "
                       "color=\"#0000ff\">3</font></font>");
    // Each character is a pure colour of its own on a black background, so inkOf can find its
    // rows.
    QFont font;
    font.setPixelSize(24);
    QImage image(400, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QListBoxRichText row(QStringLiteral("H2x3"), html);
    QBookBrowser browser;
    // The hit-list path paints the row in white text. The entry path lays the HTML out in a
    // QBookBrowser document 400 pixels wide and draws it.
    if (hitList) {
        QPalette palette;
        palette.setColor(QPalette::Text, Qt::white);
        row.paint(&painter, font, palette, false, 80);
    } else {
        browser.setFont(font);
        browser.showEntry(html);
        browser.document()->setTextWidth(400);
        browser.document()->drawContents(&painter);
    }
    // Painting is ended before any pixel is read.
    painter.end();
    const Ink normal = inkOf(image, Qt::red);
    const Ink lowered = inkOf(image, Qt::green);
    const Ink raised = inkOf(image, Qt::blue);
    const auto show = [](const Ink& ink) {
        return QStringLiteral("%1..%2").arg(ink.top).arg(ink.bottom);
    };
    const QString drawn =
        QStringLiteral("H %1, sub %2, sup %3").arg(show(normal), show(lowered), show(raised));
    // H must cover more than 8 rows of ink to serve as the reference.
    QVERIFY2(normal.height() > 8, qPrintable(drawn));
    QVERIFY2(lowered.height() > 0 && lowered.height() < normal.height(), qPrintable(drawn));
    QVERIFY2(raised.height() > 0 && raised.height() < normal.height(), qPrintable(drawn));
    // y grows downward. The subscript must end below H. The superscript must end above H's bottom
    // and begin no more than one row below H's top.
    QVERIFY2(lowered.bottom > normal.bottom, qPrintable(drawn));
    QVERIFY2(raised.bottom < normal.bottom && raised.top <= normal.top + 1, qPrintable(drawn));
}

QTEST_MAIN(TestLegibility)
#include "tst_legibility.moc"
