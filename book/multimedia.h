#pragma once
#include "book/bookfrontend.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>

extern "C" {
#include <eb/eb.h>
}

// Binary data of a book: pictures, sounds and movies, read after one of the
// EB Library's eb_set_binary_* calls selected them.

// Reading stops after about this many bytes: pictures and sounds are small,
// and a damaged size must not make us read a whole disc into memory.
inline constexpr qsizetype kBinaryLimit = 1000000;
// Movies are larger; they are read whole up to this size.
inline constexpr qsizetype kMovieLimit = 256 * 1024 * 1024;

// The selected data in a new malloc() buffer that the caller frees; returns
// its length. The frontend, if any, reports the read's progress as read.
using BinaryRead = BookFrontend::Read;
int getBinary(EB_Book* book, char** data, BinaryRead read = BinaryRead::InlinePicture);
// The same for a JPEG picture whose length the book does not record (EB
// books): reads the segments up to the end-of-image marker only.
int getJpegBinary(EB_Book* book, char** data, BinaryRead read = BinaryRead::InlinePicture);

namespace Multimedia {

// The same as QByteArrays; readBinary stops after limit bytes or so.
QByteArray readBinary(EB_Book* book, BinaryRead read = BinaryRead::InlinePicture,
                      qsizetype limit = kBinaryLimit);
QByteArray readJpegBinary(EB_Book* book, BinaryRead read = BinaryRead::InlinePicture);

// Percentage at which a picture is shown: scale (BookOptions::imageScale), then, when
// limit is on, no larger than what fits maxWidth x maxHeight. Inline pictures
// pass 100. Kept within 1..kMaxScale and to displayed sides of at most
// kMaxSide pixels.
inline constexpr int kMaxScale = 1000;
inline constexpr int kMaxSide = 8192;
int pictureScale(int scale, bool limit, int maxWidth, int maxHeight, QSize picture);
QSize displayedSize(QSize picture, int scale);

// The shell command for a movie: format (BookOptions::movieCommand) with its one "%s"
// replaced by path, quoted for where the "%s" stands (bare, in single or in
// double quotes); "%%" stands for "%". Empty, with error set, for a format
// with any other conversion or more than one, or a result over 1023 bytes.
QByteArray movieCommand(const QByteArray& format, const QByteArray& path, QString* error);


} // namespace Multimedia
