#include "app/lookupoptions.h"

#include "book/qbookentry.h"
#include "config/settingdefaults.h"

#include <QCoreApplication>

#include <cstring>

const char kLookupUsage[] = QT_TRANSLATE_NOOP(
    "LookupOptions", "usage: quorl --lookup [--group N] [--match forward|backward|exact|keyword|"
                     "cross|fulltext] [--max N] [--format text|html] [--first | --headings] [--] "
                     "WORD... | -\n");

namespace {

const char* const kModeNames[] = {"forward", "backward", "exact", "keyword", "cross"};

// A value of an option given as "--name value" or "--name=value".
bool takeValue(const QStringList& args, qsizetype& i, const QString& name, QString* value,
               bool* matched) {
    const QString& arg = args.at(i);
    *matched = false;
    if (arg == name) {
        *matched = true;
        if (i + 1 >= args.size())
            return false;
        *value = args.at(++i);
        return true;
    }
    if (arg.startsWith(name + QLatin1Char('='))) {
        *matched = true;
        *value = arg.mid(name.size() + 1);
        return true;
    }
    return true;
}

} // namespace

bool isLookupCommand(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--lookup") == 0)
            return true;
    }
    return false;
}

int matchModeFromName(const QString& name) {
    for (int i = 0; i < 5; ++i) {
        if (name == QLatin1String(kModeNames[i]) || name == QString::number(i))
            return i;
    }
    if (name == QLatin1String("fulltext") || name == QString::number(QBookEntry::FullTextMatch))
        return QBookEntry::FullTextMatch;
    return -1;
}

bool parseLookupArguments(const QStringList& args, LookupOptions* options, QString* error) {
    *options = LookupOptions();
    bool lookup = false;
    bool optionsEnded = false;
    bool first = false;
    bool headings = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            // Blanks around a word are no part of it; a blank word is none.
            const QString word = arg.trimmed();
            if (!word.isEmpty())
                options->words << word;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--lookup")) {
            lookup = true;
            continue;
        }
        if (arg == QLatin1String("--first")) {
            first = true;
            continue;
        }
        if (arg == QLatin1String("--headings")) {
            headings = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options->help = true;
            continue;
        }

        QString value;
        bool matched = false;
        const QString group = QStringLiteral("--group");
        const QString match = QStringLiteral("--match");
        const QString format = QStringLiteral("--format");
        const QString max = QStringLiteral("--max");
        for (const QString& name : {group, match, format, max}) {
            if (!takeValue(args, i, name, &value, &matched)) {
                *error = QCoreApplication::translate("LookupOptions", "%1 needs a value").arg(name);
                return false;
            }
            if (!matched)
                continue;
            if (name == group) {
                bool ok = false;
                options->group = value.toInt(&ok);
                if (!ok || !DictionaryGroups::isGroup(options->group)) {
                    *error =
                        QCoreApplication::translate("LookupOptions", "bad group \"%1\" (0..11)")
                            .arg(value);
                    return false;
                }
            } else if (name == max) {
                bool ok = false;
                options->maxHits = value.toInt(&ok);
                if (!ok || options->maxHits < SettingDefaults::hitLimitMin ||
                    options->maxHits > SettingDefaults::hitLimitMax) {
                    *error = QCoreApplication::translate("LookupOptions",
                                                         "bad hit limit \"%1\" (%2..%3)")
                                 .arg(value)
                                 .arg(SettingDefaults::hitLimitMin)
                                 .arg(SettingDefaults::hitLimitMax);
                    return false;
                }
            } else if (name == match) {
                options->match = matchModeFromName(value);
                if (options->match < 0) {
                    *error = QCoreApplication::translate("LookupOptions", "bad match mode \"%1\"")
                                 .arg(value);
                    return false;
                }
            } else if (value == QLatin1String("text")) {
                options->format = LookupOptions::Format::Text;
            } else if (value == QLatin1String("html")) {
                options->format = LookupOptions::Format::Html;
            } else {
                *error =
                    QCoreApplication::translate("LookupOptions", "bad format \"%1\" (text or html)")
                        .arg(value);
                return false;
            }
            break;
        }
        if (!matched) {
            *error = QCoreApplication::translate("LookupOptions", "unknown option %1").arg(arg);
            return false;
        }
    }
    if (options->help)
        return true;
    if (!lookup) {
        *error = QStringLiteral("--lookup is missing");
        return false;
    }
    if (first && headings) {
        *error = QStringLiteral("--first and --headings exclude each other");
        return false;
    }
    options->entries = headings ? LookupOptions::Entries::None
                       : first  ? LookupOptions::Entries::First
                                : LookupOptions::Entries::All;
    if (options->words.isEmpty()) {
        *error = QCoreApplication::translate("LookupOptions", "no words to look up");
        return false;
    }
    return true;
}
