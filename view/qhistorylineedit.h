#pragma once
#include <QComboBox>

// The search line: an editable combo box whose list remembers the words
// searched with Return (no duplicates, newest at the bottom).
class QHistoryLineEdit : public QComboBox {
    Q_OBJECT
public:
    explicit QHistoryLineEdit(QWidget* parent = nullptr, const char* name = nullptr);

    // Appends the current text as a new item, even when an equal one exists,
    // and makes it current.
    void addCurrentText();
    // The drop-down list takes the line's font first: desktop themes give
    // item views a smaller font of their own, too small for kanji.
    void showPopup() override;

signals:
    void returnPressed();
    void downPressed();
    // Every change of the edited text.
    void textChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void matchListFont();
};
