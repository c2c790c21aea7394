#include "view/viewfrontend.h"

#include "config/vexaconf.h"
#include "media/sound.h"
#include "media/vexaimage.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QProgressBar>

#include <climits>

namespace {

QWidget* activeWindow() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow()
                                                                     : nullptr;
}

bool progressWanted() {
    return !config || config->enableProgressBar;
}

// A progress bar at a fixed place of its window, gone with the report.
class BarProgress : public BookFrontend::Progress {
public:
    // steps 0 shows bytes as they are; else the read is scaled to steps.
    BarProgress(QWidget* window, const QRect& geometry, qint64 total, int steps, bool repaint)
        : m_bar(new QProgressBar(window)), m_total(qMax<qint64>(1, total)), m_steps(steps),
          m_repaint(repaint) {
        m_bar->setRange(0, steps > 0 ? steps : int(qMin<qint64>(m_total, INT_MAX)));
        m_bar->setGeometry(geometry);
        m_bar->show();
        m_bar->reset();
    }
    ~BarProgress() override { delete m_bar; }

    void setDone(qint64 done) override {
        if (!m_bar)
            return;
        done = qBound<qint64>(0, done, m_total);
        m_bar->setValue(int(m_steps > 0 ? done * m_steps / m_total : done));
        if (m_repaint)
            m_bar->repaint();
    }

private:
    QPointer<QProgressBar> m_bar; // null when its window went first
    qint64 m_total;
    int m_steps;
    bool m_repaint;
};

} // namespace

ViewFrontend::UseWindow::UseWindow(ViewFrontend& frontend, QWidget* window)
    : m_frontend(frontend), m_previous(frontend.m_window) {
    frontend.m_window = window;
}

ViewFrontend::UseWindow::~UseWindow() {
    m_frontend.m_window = m_previous;
}

QWidget* ViewFrontend::windowFor() const {
    return m_window ? m_window.data() : activeWindow();
}

std::unique_ptr<BookFrontend::Progress> ViewFrontend::startProgress(Read read, qint64 total) {
    if (!progressWanted())
        return nullptr;
    if (read == Read::EntryText) {
        // Only in the widget the view names (the content browser).
        if (!m_window)
            return nullptr;
        return std::make_unique<BarProgress>(m_window, QRect(10, 200, 200, 40), total, 0, false);
    }
    // A picture read while an entry is made belongs to no widget of the
    // call; it is shown over the window the user works in.
    QWidget* window = read == Read::LinkedMedia ? windowFor() : activeWindow();
    if (!window)
        return nullptr;
    return std::make_unique<BarProgress>(window, QRect(10, 240, 200, 40), total, 1000, true);
}

void ViewFrontend::showPicture(const QImage& picture, const QString& text) {
    QPointer<VexaImage> viewer = new VexaImage(windowFor(), nullptr, true);
    viewer->setImage(picture, text);
    viewer->showMaximized();
    viewer->exec();
    delete viewer; // null when its parent went while it ran
}

bool ViewFrontend::chooseArea(const QImage& picture, const QList<ImagePage::Area>& areas,
                              EB_Position* chosen) {
    QPointer<VexaImage> viewer = new VexaImage(windowFor(), nullptr, true);
    viewer->setImage(picture, QString());
    for (const ImagePage::Area& area : areas)
        viewer->addArea(area.left, area.top, area.right, area.bottom, area.target.page,
                        area.target.offset);
    viewer->showMaximized();
    const int result = viewer->exec();
    if (!viewer) {
        m_choices.declined = true;
        return false;
    }
    // OK with nothing chosen leaves page at -1.
    const bool wasChosen = result == QDialog::Accepted && viewer->page != -1;
    if (wasChosen) {
        *chosen = EB_Position{viewer->page, viewer->offset};
        m_choices.chosen = *chosen;
    } else {
        m_choices.declined = true;
    }
    delete viewer;
    return wasChosen;
}

void ViewFrontend::playSound(const QByteArray& sound) {
    PlaySound(sound.constData(), int(sound.size()));
}

bool ViewFrontend::startMovie(const QByteArray& command) {
    // Through the shell as the setting expects, but without waiting: a
    // player that runs until the movie ends must not freeze the window.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), QString::fromLocal8Bit(command)})) {
        qDebug("playMovie: cannot start /bin/sh for \"%s\"", command.constData());
        return false;
    }
    return true;
}
