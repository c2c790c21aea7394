// Entry HTML as plain text, as the command-line look-up prints it.
#include "book/htmltext.h"

#include <QTest>

class TestHtmlText : public QObject {
    Q_OBJECT
private slots:
    void plainText_data();
    void plainText();
};

void TestHtmlText::plainText_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    const auto row = [](const char* name, const char* html, const char* text) {
        QTest::newRow(name) << QString::fromUtf8(html) << QString::fromUtf8(text);
    };
    row("paragraphs and breaks are new lines", "a<p>b<br>c<BR/>d<P>e", "a\nb\nc\nd\ne");
    row("other tags vanish", "<html><body><b>bold</b> <font color=\"#ff0000\">red</font></body>",
        "bold red");
    row("entities", "&lt;x&gt; &amp; &quot;q&quot; &apos;&#65;&#x42;&nbsp;.", "<x> & \"q\" 'AB .");
    row("what is no entity stays", "AT&T &foo; & &#0; &#xD800;", "AT&T &foo; & &#0; &#xD800;");
    row("character outside the BMP", "&#x1F600;", "\xF0\x9F\x98\x80");
    row("external character as its alt text",
        "x<img src=\"n-font_na121\" alt=\"GAIJI(a121)\" width=8 height=16>y", "x[GAIJI(a121)]y");
    row("alt text entities decoded", "<img alt=\"a&amp;b\" src=\"q\">", "[a&b]");
    row("alt= inside another attribute is not the alt", "<img src=\"xalt=1\" alt='Y'>", "[Y]");
    row("tag and attribute names in any case", "<IMG SRC=\"q\" Alt=Z>", "[Z]");
    row("picture without alt vanishes", "x<img src=\"image0\" width=2 height=2>y", "xy");
    row("link shows its label",
        "&nbsp;<a href=\"qbook:2_2\"><font color=\"#ff0000\"><b>[#1]</b></font>→apple</a>",
        " [#1]→apple");
    row("blank line ends and text ends dropped", "<p><p>  a  <p> b <p><p>", "  a\n b");
    row("inner empty lines kept", "a<p><p>b", "a\n\nb");
    row("a lone angle bracket stays", "a < b", "a < b");
    row("empty", "", "");
}

void TestHtmlText::plainText() {
    QFETCH(QString, html);
    QTEST(htmlToText(html), "text");
}

QTEST_APPLESS_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
