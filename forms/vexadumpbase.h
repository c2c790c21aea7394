#pragma once
#include <QDialog>

#include <memory>

class EnterButton;
class QLineEdit;
class QPlainTextEdit;

namespace Ui {
class VexaDumpBase;
}

// The dump dialog's form: a page and an offset with a Jump button above a
// read-only text view. VexaDump gives it its behaviour.
class VexaDumpBase : public QDialog {
    Q_OBJECT
public:
    explicit VexaDumpBase(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          Qt::WindowFlags f = {});
    ~VexaDumpBase() override;
    VexaDumpBase(const VexaDumpBase&) = delete;
    VexaDumpBase& operator=(const VexaDumpBase&) = delete;

    QLineEdit* pageEntry() const;
    QLineEdit* offsetEntry() const;
    EnterButton* jumpButton() const;
    QPlainTextEdit* textView() const;

private:
    std::unique_ptr<Ui::VexaDumpBase> ui;
};
