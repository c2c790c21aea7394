#pragma once
#include "book/bookfrontend.h"

#include <QPointer>

class QWidget;

// The book engine's user interface in the program: progress bars, the
// picture viewer, sounds and movies. Windows belong to the widget the view
// names for the call it makes (UseWindow), else to the active window.
class ViewFrontend : public BookFrontend {
public:
    ViewFrontend() = default;
    ViewFrontend(const ViewFrontend&) = delete;
    ViewFrontend& operator=(const ViewFrontend&) = delete;

    // Names the widget for the engine calls made while it lives.
    class UseWindow {
    public:
        UseWindow(ViewFrontend& frontend, QWidget* window);
        ~UseWindow();
        UseWindow(const UseWindow&) = delete;
        UseWindow& operator=(const UseWindow&) = delete;

    private:
        ViewFrontend& m_frontend;
        QPointer<QWidget> m_previous;
    };

    std::unique_ptr<Progress> startProgress(Read read, qint64 total) override;
    void showPicture(const QImage& picture, const QString& text) override;
    bool chooseArea(const QImage& picture, const QList<ImagePage::Area>& areas,
                    EB_Position* chosen) override;
    void playSound(const QByteArray& sound) override;
    bool startMovie(const QByteArray& command) override;

    // What became of the image pages shown since resetChoices: whether the
    // user closed one without choosing, and the place chosen last (page -1
    // for none).
    struct Choices {
        bool declined = false;
        EB_Position chosen{-1, 0};
    };
    void resetChoices() { m_choices = Choices{}; }
    const Choices& choices() const { return m_choices; }

private:
    // The named widget, else the window the user is working in.
    QWidget* windowFor() const;

    QPointer<QWidget> m_window;
    Choices m_choices;
};
