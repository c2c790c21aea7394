#pragma once
#include <QByteArray>
#include <initializer_list>

// Bytes as the book formats spell their fields, for hand-made test pages.
namespace BookBytes {

QByteArray bytes(std::initializer_list<int> values);
// Text (UTF-8) as JIS X 0208 in the book's 7-bit form.
QByteArray jis(const char* utf8);
// value as packed BCD of count bytes, most significant digit first.
QByteArray bcd(int value, int count);
// An escape sequence 1F <code> followed by its argument bytes.
QByteArray escape(int code, const QByteArray& arguments = {});

} // namespace BookBytes
