#pragma once
#include <QtGlobal>

// Finds where a JPEG stream ends (after its FF D9 marker), fed piece by
// piece. The entropy-coded data after a start-of-scan segment is walked byte
// by byte, since only its markers tell where it ends.
class JpegScanner {
public:
    // Consumes the next piece; true once the end is known.
    bool feed(const unsigned char* data, qsizetype size);
    bool done() const { return m_state == Done; }
    // Bytes that belong to the picture; valid once done().
    qint64 end() const { return m_end; }

private:
    enum State { Soi0, Soi1, Marker, MarkerCode, Length0, Length1, Skip, Scan, ScanFF, Done };
    void finish(qint64 end);
    State m_state = Soi0;
    qint64 m_position = 0;
    qint64 m_end = 0;
    int m_marker = 0;
    int m_length = 0;
    qint64 m_skip = 0;
};
