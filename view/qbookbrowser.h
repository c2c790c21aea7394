#pragma once
#include <QTextBrowser>

extern "C" {
#include <eb/eb.h>
}

// The rich-text view of a dictionary entry. Clicks on "qbook:" links become
// signals for the search view instead of navigation, and a pen that wobbles a
// little while tapping a link does not start a text selection.
class QBookBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit QBookBrowser(QWidget* parent = nullptr, const char* name = nullptr);

    // Splits a link target "qbook:PAGE_OFFSET" (also "qbook://PAGE_OFFSET")
    // into its two numbers. False for anything else: another scheme, missing
    // or extra parts, non-digits, numbers outside int.
    static bool parseLink(const QString& target, int* first, int* second);
    // Shows an entry's HTML, with sub/superscripts drawn as such where their
    // fonts are missing.
    void showEntry(const QString& html);

    // Images come only from the process-wide registry that the book hooks
    // fill; entry text never makes the browser read files.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    void goTo(EB_Position position);
    void playSound(int index);
    void playMovie(int index);
    void showImage(int index);
    void showImageGroup(int index);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
    // Viewport mouse events (QAbstractScrollArea routes them here).
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};
