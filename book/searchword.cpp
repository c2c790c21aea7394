#include "book/searchword.h"

#include "platform/textcodec.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace {

// The marker characters in their fixed order of steps, and the word
// translated as the search line's space.
constexpr int kMarkerCount = 4;
const char* const kMarkers[kMarkerCount] = {
    //: Marker for a keyword search at the start of a search word: one character, as an input
    //: method types it in the language (Japanese: RIGHT SINGLE QUOTATION MARK).
    QT_TRANSLATE_NOOP("QBookEntry", "'"),
    //: Marker for a cross search at the start of a search word: one character.
    QT_TRANSLATE_NOOP("QBookEntry", "/"),
    //: Marker for an exact search at either end of a search word: one character
    //: (Japanese: RIGHT DOUBLE QUOTATION MARK, as input methods type the quote).
    QT_TRANSLATE_NOOP("QBookEntry", "\""),
    //: Marker for a backward (leading) or forward (trailing) search: one character.
    QT_TRANSLATE_NOOP("QBookEntry", "*"),
};
//: The space of a search word as typed in the language (Japanese: the ideographic space);
//: its first character is searched as a space.
const char* const kSpace = QT_TRANSLATE_NOOP("QBookEntry", "&nbsp;");

// The first character of a translation, when it has one.
struct Initial {
    QChar c;
    bool present = false;
};

struct Translations {
    Initial marker[kMarkerCount];
    Initial space;
};

Initial initialOf(const char* source) {
    const QString translated = QCoreApplication::translate("QBookEntry", source);
    return translated.isEmpty() ? Initial{} : Initial{translated.at(0), true};
}

Translations translateNow() {
    Translations t;
    for (int i = 0; i < kMarkerCount; ++i)
        t.marker[i] = initialOf(kMarkers[i]);
    // Only a catalogue names a space character: untranslated, "&nbsp;" would
    // make "&" one, and "AT&T" could never be found.
    const QString space = QCoreApplication::translate("QBookEntry", kSpace);
    if (!space.isEmpty() && space != QLatin1String(kSpace))
        t.space = Initial{space.at(0), true};
    return t;
}

// The translations as last asked, until the application reports a language
// change: installing or removing a catalogue sends one, as does loading
// another into an installed one. Every search needs them, and asking the
// translators costs more than the rest of a search's preparation.
class TranslationWatch : public QObject {
public:
    explicit TranslationWatch(QCoreApplication* app) : QObject(app) {
        app->installEventFilter(this);
    }
    const Translations& current() {
        if (!m_valid) {
            m_translations = translateNow();
            m_valid = true;
        }
        return m_translations;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance())
            m_valid = false;
        return QObject::eventFilter(watched, event);
    }

private:
    Translations m_translations;
    bool m_valid = false;
};

// Outside the application's thread (or without one) the translators are
// asked every time, into scratch.
const Translations& translations(Translations& scratch) {
    QCoreApplication* const app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        scratch = translateNow();
        return scratch;
    }
    static QPointer<TranslationWatch> watch; // a child of the application
    if (!watch || watch->parent() != app)
        watch = new TranslationWatch(app);
    return watch->current();
}

// The marker or its translation, as the search line may deliver either.
bool isMarker(QChar c, int marker, const Translations& t) {
    if (c == QLatin1Char(kMarkers[marker][0]))
        return true;
    return t.marker[marker].present && c == t.marker[marker].c;
}

// One marker step in the fixed order; false when none applies.
bool stripOneMarker(SearchRequest& request, const Translations& t) {
    const QString& w = request.word;
    const QChar first = w.front();
    const QChar last = w.back();
    struct Step {
        int marker; // in kMarkers
        bool leading;
        int mode;
    };
    static constexpr Step steps[] = {
        {0, true, 3}, {1, true, 4}, {2, true, 2}, {2, false, 2}, {3, true, 1}, {3, false, 0},
    };
    for (const Step& step : steps) {
        if (!isMarker(step.leading ? first : last, step.marker, t))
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
    if (request.word.size() < 2)
        return request;
    Translations scratch;
    const Translations& t = translations(scratch);
    while (request.word.size() >= 2 && stripOneMarker(request, t)) {
    }
    return request;
}

bool prepareSearchWord(const QString& word, QByteArray* euc) {
    QString text = word;
    Translations scratch;
    const Initial space = translations(scratch).space;
    if (space.present)
        text.replace(space.c, QLatin1Char(' '));
    // ASCII is the same bytes in EUC-JP; most typed words are nothing else.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        *euc = text.toLatin1();
        return true;
    }
    if (!g_codec_euc)
        initCodecs();
    return g_codec_euc->encode(text, euc);
}

QList<QByteArray> splitKeywords(const QByteArray& euc) {
    QList<QByteArray> parts = euc.split(' ');
    parts.removeAll(QByteArray());
    return parts;
}
