#pragma once
#include "tests/support/bookbytes.h"

#include <QByteArray>
#include <QString>

// Hand-made pages for the FreePWING test book: pictures, sounds, movies,
// graphic references and image pages, which FreePWING cannot all write.
// Pages are appended to the text file of the first subbook of a book copied
// into place; nothing else of the book changes.
namespace MediaBook {

inline constexpr int kPageSize = 2048;

// Packed BCD of value in the given number of bytes.
using BookBytes::bcd;
// ASCII letters and digits as full-width JIS X 0208 characters (7-bit form);
// anything else becomes a full-width space.
QByteArray fullWidth(const char* ascii);

// Escape sequences as the EB Library reads them (the book formats' layout).
QByteArray colorGraphic(bool jpeg, int page, int offset, bool inlineGraphic);     // 1F4D / 1F3C
QByteArray colorGraphicEnd(bool inlineGraphic);                                   // 1F6D / 1F5C
QByteArray monoGraphic(int width, int height);                                    // 1F44
QByteArray monoGraphicEnd(int page, int offset);                                  // 1F64
QByteArray waveBegin(int startPage, int startOffset, int endPage, int endOffset); // 1F4A
QByteArray waveEnd();                                                             // 1F6A
QByteArray mpegBegin(const char* name);            // 1F39, name of up to 8 letters/digits
QByteArray mpegEnd();                              // 1F59
QByteArray graphicReference(int page, int offset); // 1F4B ... 1F6B
QByteArray imagePageStart();                       // 1F4C 00 01
QByteArray imagePagePicture(int page, int offset); // 1F4D (BMP) ... 1F6D
QByteArray imagePageArea(int x, int y, int width, int height, int page, int offset); // 1F4F..1F6F
QByteArray imagePageEnd();                                                           // 1F6C
QByteArray textEnd();                                                                // 1F03

// Sound data as EPWING books store it: the "fmt " and "data" chunks of an
// 8-bit mono PCM WAVE, then the samples.
QByteArray epwingWave(const QByteArray& samples, int rate);

// The text file (honmon or START) of a book's first subbook, opened for
// appending whole pages.
class TextFile {
public:
    // bookDir is an EPWING book (catalogs) or an EB book (catalog).
    bool load(const QString& bookDir);
    bool save() const;
    // Appends bytes from the start of a new page, padded to whole pages;
    // returns the first page's number.
    int append(const QByteArray& bytes);
    // A colour graphic as the EB Library finds it: "data", the length
    // (little-endian) and the bytes; withHeader false leaves the bare bytes.
    int appendPicture(const QByteArray& bytes, bool withHeader = true);
    // Copies a file into the subbook's movie directory (EPWING only).
    bool addMovie(const QString& name, const QByteArray& bytes) const;
    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_subbookDir;
    QByteArray m_data;
};

} // namespace MediaBook
