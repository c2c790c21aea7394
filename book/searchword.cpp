#include "book/searchword.h"

#include "platform/textcodec.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The marker and its translation, as the search line may deliver either.
bool isMarker(QChar c, const char* marker) {
    if (c == QLatin1Char(marker[0]))
        return true;
    const QString translated = QCoreApplication::translate("QBookEntry", marker);
    return !translated.isEmpty() && c == translated.at(0);
}

// One marker step in the fixed order; false when none applies.
bool stripOneMarker(SearchRequest& request) {
    const QString& w = request.word;
    const QChar first = w.front();
    const QChar last = w.back();
    struct Step {
        const char* marker;
        bool leading;
        int mode;
    };
    static constexpr Step steps[] = {
        {QT_TRANSLATE_NOOP("QBookEntry", "'"), true, 3},
        {QT_TRANSLATE_NOOP("QBookEntry", "/"), true, 4},
        {QT_TRANSLATE_NOOP("QBookEntry", "\""), true, 2},
        {QT_TRANSLATE_NOOP("QBookEntry", "\""), false, 2},
        {QT_TRANSLATE_NOOP("QBookEntry", "*"), true, 1},
        {QT_TRANSLATE_NOOP("QBookEntry", "*"), false, 0},
    };
    for (const Step& step : steps) {
        if (!isMarker(step.leading ? first : last, step.marker))
            continue;
        request.word = step.leading ? w.mid(1) : w.chopped(1);
        request.mode = step.mode;
        return true;
    }
    return false;
}

} // namespace

SearchRequest resolveSearchMarkers(const QString& word, int mode) {
    SearchRequest request{word, mode};
    while (request.word.size() >= 2 && stripOneMarker(request)) {
    }
    return request;
}

bool prepareSearchWord(const QString& word, QByteArray* euc) {
    QString text = word;
    const QString space = QCoreApplication::translate("QBookEntry", "&nbsp;");
    if (!space.isEmpty())
        text.replace(space.at(0), QLatin1Char(' '));
    // ASCII is the same bytes in EUC-JP; most typed words are nothing else.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        *euc = text.toLatin1();
        return true;
    }
    if (!g_codec_euc)
        initCodecs();
    if (!g_codec_euc->canEncode(text))
        return false;
    *euc = g_codec_euc->fromUnicode(text);
    return true;
}

QList<QByteArray> splitKeywords(const QByteArray& euc) {
    QList<QByteArray> parts = euc.split(' ');
    parts.removeAll(QByteArray());
    return parts;
}
