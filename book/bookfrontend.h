#pragma once
#include "book/imagepage.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

extern "C" {
#include <eb/eb.h>
}

// What the book engine asks of a user interface: progress over a long read,
// showing a picture, choosing an area of an image page, starting a sound or a
// movie. The engine reads and checks the data; the frontend only acts on it.
// One frontend serves the process (QBookEntry::setFrontend); without one,
// nothing is shown or played and image pages lead nowhere.
class BookFrontend {
public:
    virtual ~BookFrontend() = default;

    // The long reads, which a user interface may report in different places.
    enum class Read {
        EntryText,     // an entry's text, up to the content length
        LinkedMedia,   // the data behind a link the user followed
        InlinePicture, // a picture that becomes part of the entry's text
    };

    // One progress report; it ends when destroyed.
    class Progress {
    public:
        virtual ~Progress() = default;
        // done of the read's total bytes are read.
        virtual void setDone(qint64 done) = 0;
    };

    // A report for a read of about total bytes; null for none.
    virtual std::unique_ptr<Progress> startProgress(Read read, qint64 total) = 0;
    // Shows a picture until the user closes it. A picture that could not be
    // decoded comes null, with a text saying so.
    virtual void showPicture(const QImage& picture, const QString& text) = 0;
    // Shows an image page (picture may be null) and lets the user tap one of
    // its areas: true with *chosen set to that area's target, false when the
    // user chose none.
    virtual bool chooseArea(const QImage& picture, const QList<ImagePage::Area>& areas,
                            EB_Position* chosen) = 0;
    // Plays a sound: the book's data, WAVE or MS ADPCM.
    virtual void playSound(const QByteArray& sound) = 0;
    // Runs a movie command (a shell command line) without waiting for it;
    // false when it could not be started.
    virtual bool startMovie(const QByteArray& command) = 0;
};
