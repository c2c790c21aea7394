#include "book/jpegscanner.h"

void JpegScanner::finish(qint64 end) {
    m_end = end;
    m_state = Done;
}

bool JpegScanner::feed(const unsigned char* data, qsizetype size) {
    for (qsizetype i = 0; i < size && m_state != Done; ++i, ++m_position) {
        const unsigned char b = data[i];
        switch (m_state) {
        case Soi0:
        case Soi1:
            if (b != (m_state == Soi0 ? 0xFF : 0xD8))
                finish(m_position + 1); // not a JPEG: the decoder will say so
            else
                m_state = m_state == Soi0 ? Soi1 : Marker;
            break;
        case Marker:
            if (b == 0xFF)
                m_state = MarkerCode;
            else
                finish(m_position); // no marker where one must be
            break;
        case ScanFF:
            // Stuffed zero bytes and restart markers belong to the scan.
            if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) {
                m_state = Scan;
                break;
            }
            [[fallthrough]];
        case MarkerCode:
            if (b == 0xFF) {
                // fill byte
            } else if (b == 0xD9) {
                finish(m_position + 1);
            } else if (b == 0x01 || (b >= 0xD0 && b <= 0xD8)) {
                m_state = Marker; // markers without a length
            } else if (b == 0x00) {
                finish(m_position + 1);
            } else {
                m_marker = b;
                m_state = Length0;
            }
            break;
        case Length0:
            m_length = b << 8;
            m_state = Length1;
            break;
        case Length1:
            m_length |= b;
            if (m_length < 2) {
                finish(m_position + 1);
            } else {
                m_skip = m_length - 2;
                m_state = m_skip > 0 ? Skip : (m_marker == 0xDA ? Scan : Marker);
            }
            break;
        case Skip: {
            // The rest of the segment, as much of it as this piece holds.
            const qint64 n = qMin<qint64>(m_skip, size - i);
            m_skip -= n;
            i += n - 1;
            m_position += n - 1;
            if (m_skip == 0)
                m_state = m_marker == 0xDA ? Scan : Marker;
            break;
        }
        case Scan:
            if (b == 0xFF)
                m_state = ScanFF;
            break;
        case Done:
            break;
        }
    }
    return done();
}
