#pragma once
#include <QByteArray>
#include <QString>

// A character codec over iconv. Qt 6 has no EUC-JP converter of its own.
// Invalid input bytes become U+FFFD; characters the target cannot hold become '?'.
class TextCodec {
public:
    // Names as the handheld used them: "eucJP", "iso8859-1", "gb2312".
    // Returns a process-wide instance, or nullptr for an unknown name.
    static TextCodec* codecForName(const char* name);

    QString toUnicode(const QByteArray& bytes) const;
    QString toUnicode(const char* bytes, int length) const;
    QByteArray fromUnicode(const QString& text) const;
    // True when every character of text has a form in this codec.
    bool canEncode(const QString& text) const;
    // canEncode and fromUnicode in one pass: false, with out untouched, when
    // a character has no form in this codec; else out is fromUnicode(text).
    bool encode(const QString& text, QByteArray* out) const;
    const char* name() const { return m_name; }

    TextCodec(const TextCodec&) = delete;
    TextCodec& operator=(const TextCodec&) = delete;

private:
    TextCodec(const char* name, const char* iconvName);
    const char* m_name;
    const char* m_iconvName;
};

// Process-wide codecs, set by initCodecs() (the main window calls it first thing).
extern TextCodec* g_codec_euc;
extern TextCodec* g_codec_latin1;
extern TextCodec* g_codec_gbk;
void initCodecs();
