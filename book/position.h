#pragma once
// A text position (page from 1, offset within the page) and the address it
// stands for (bytes from the start of the text), one way each.
#include <QtGlobal>

extern "C" {
#include <eb/eb.h>
}

// The byte address of a position.
inline qint64 textAddress(const EB_Position& position) {
    return qint64(position.page - 1) * EB_SIZE_PAGE + position.offset;
}

// The position of a byte address.
inline EB_Position textPosition(qint64 address) {
    return EB_Position{int(address / EB_SIZE_PAGE + 1), int(address % EB_SIZE_PAGE)};
}
