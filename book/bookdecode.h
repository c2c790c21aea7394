#pragma once
#include <QByteArrayView>
#include <QString>

class TextCodec;

// Decodes book bytes exactly as codec->toUnicode does, without going through
// iconv for the common cases: ASCII and JIS X 0208 pairs in EUC-JP (from a
// table filled once from the converter itself), and Latin-1. Anything else
// (half-width kana, JIS X 0212, bytes the converter rejects) is handed to
// the codec.
QString decodeBookBytes(const TextCodec* codec, QByteArrayView bytes);
