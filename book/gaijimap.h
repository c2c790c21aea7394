#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

// Text for a book's external characters, from the gaiji map files Japanese
// EPWING users keep for their books: a text file per subbook, in UTF-8 or
// Shift_JIS, one character a line:
//
//   # comment
//   hA121<TAB>u00E0<TAB>a        narrow A121 is U+00E0; "a" where only text will do
//   zB022<TAB>u0061,u0308        wide B022 is two code points
//   hA124<TAB>-<TAB>[C]          no code point: the replacement text "[C]"
//   hA125<TAB>null               drawn as nothing (the second half of a pair)
//
// "h" is a narrow character, "z" a wide one; the code has four hexadecimal
// digits. Code points win over the replacement text. Lines for other code
// sets ("c", "g") are left alone; any other line that does not read is
// skipped and counted.
class GaijiMap {
public:
    // What reading a map found.
    struct Report {
        int lines = 0;          // lines read, blank and comment lines included
        int mapped = 0;         // characters the map gives
        int skipped = 0;        // lines that did not read
        int firstSkipped = 0;   // line number of the first of them
        QString reason;         // why that one did not read
        bool truncated = false; // the file was longer than kMaxFileSize
    };

    // Longer files are read only this far.
    static constexpr qsizetype kMaxFileSize = 4 * 1024 * 1024;

    GaijiMap() = default;
    // A map from the bytes of a map file; never fails: what does not read is
    // counted in report.
    static GaijiMap parse(QByteArrayView bytes, Report* report = nullptr);

    // The text of character code, null when the map has none (an empty,
    // non-null text means the character shows as nothing).
    QString text(bool wide, int code) const;
    bool isEmpty() const { return m_chars.isEmpty(); }
    qsizetype size() const { return m_chars.size(); }

    // A search word in EUC-JP with every mapped text that holds more than
    // ASCII put back as its character code, the rest converted by encode
    // (false from encode fails the whole word). False as well when the word
    // holds no mapped text: it is then searched as typed.
    template <typename Encode>
    bool encodeSearchWord(const QString& word, Encode encode, QByteArray* euc) const;

private:
    static quint32 key(bool wide, int code) { return (wide ? 0x10000u : 0u) | quint32(code); }
    QHash<quint32, QString> m_chars;
    // Mapped texts with non-ASCII characters, to the code they stand for;
    // the narrow character wins over a wide one of the same text.
    QHash<QString, quint16> m_codes;
    qsizetype m_longestText = 0;
};

// Finding and reading the map of a subbook.
namespace GaijiMaps {

// $XDG_DATA_HOME/quorl/gaiji (~/.local/share/quorl/gaiji when unset).
QString userDirectory();

// The map file of the subbook in directory subbookDirectory of the book in
// bookPath: "<subbookDirectory>.map" beside the book, else in
// userDirectory (names compared without regard to case); empty when there
// is none.
QString find(const QString& bookPath, const QString& subbookDirectory,
             const QString& userDirectory);

// Reads a map file; null when it cannot be read or maps nothing. What it
// skipped is said once on standard error.
std::shared_ptr<const GaijiMap> load(const QString& file);

} // namespace GaijiMaps

template <typename Encode>
bool GaijiMap::encodeSearchWord(const QString& word, Encode encode, QByteArray* euc) const {
    if (m_codes.isEmpty())
        return false;
    QByteArray out;
    QString plain;
    bool replaced = false;
    for (qsizetype at = 0; at < word.size();) {
        qsizetype matched = 0;
        quint16 code = 0;
        if (word.at(at).unicode() >= 0x80 || m_longestText > 1) {
            for (qsizetype n = qMin(m_longestText, word.size() - at); n > 0; --n) {
                const auto found = m_codes.constFind(word.mid(at, n));
                if (found != m_codes.cend()) {
                    matched = n;
                    code = *found;
                    break;
                }
            }
        }
        if (matched == 0) {
            plain += word.at(at++);
            continue;
        }
        if (!plain.isEmpty()) {
            QByteArray part;
            if (!encode(plain, &part))
                return false;
            out += part;
            plain.clear();
        }
        out += char(code >> 8);
        out += char(code & 0xFF);
        replaced = true;
        at += matched;
    }
    if (!replaced)
        return false;
    if (!plain.isEmpty()) {
        QByteArray part;
        if (!encode(plain, &part))
            return false;
        out += part;
    }
    *euc = out;
    return true;
}
