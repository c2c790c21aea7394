#pragma once
#include <QIcon>
#include <QPushButton>

// A push button that Return and Enter press too, so keyboard-only users can
// drive every form without reaching for the space bar.
class EnterButton : public QPushButton {
    Q_OBJECT
public:
    explicit EnterButton(QWidget* parent = nullptr, const char* name = nullptr);
    EnterButton(const QString& text, QWidget* parent = nullptr, const char* name = nullptr);
    EnterButton(const QIcon& icon, const QString& text, QWidget* parent = nullptr,
                const char* name = nullptr);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void init(const char* name);
};
