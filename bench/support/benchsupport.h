#pragma once
// Helpers the benchmarks share.
#include <QString>
#include <QStringList>

namespace BenchSupport {

// A size field of /proc/self/status ("VmRSS", "VmHWM") in KiB; -1 when it
// cannot be read.
long statusKiB(const char* field);
inline double statusMegabytes(const char* field) {
    const long kib = statusKiB(field);
    return kib < 0 ? -1 : double(kib) / 1024.0;
}

// n copies of the book folder under dir (dir/book0000, ...), each file
// hard-linked to the original so that all share one page cache, as the
// same book read again would. The copies' HONMON files are added to
// textFiles when it is given.
bool linkBookCopies(const QString& book, const QString& dir, int n,
                    QStringList* textFiles = nullptr);

} // namespace BenchSupport
