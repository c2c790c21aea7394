#include "platform/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace {

// Qt's --help texts that Qt's own catalogues leave untranslated in some
// languages; the program's catalogue carries them, and being asked first,
// its words win.
[[maybe_unused]] const char* const kQtHelpTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays version information."),
};

// "ja-Jpan-JP", "ja-JP", "ja" give ja_Jpan_JP, ja_JP, ja, then the shorter
// forms of each (ja_Jpan); "C" gives nothing worth a file. Every full name
// comes before any shortened one, so that ja_JP is not passed over for ja.
QStringList languageNames(const QLocale& locale) {
    QStringList full;
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (!language.isEmpty() && language != QLatin1String("C"))
            full << language;
    }
    QStringList names = full;
    for (QString language : std::as_const(full)) {
        for (qsizetype cut = language.lastIndexOf(QLatin1Char('_')); cut > 0;
             cut = language.lastIndexOf(QLatin1Char('_'))) {
            language.truncate(cut);
            if (!names.contains(language))
                names << language;
        }
    }
    names.removeDuplicates();
    return names;
}

void reportDamaged(const QString& file) {
    const QString line = QCoreApplication::translate(
                             "Translations", "quorl: the translation %1 is damaged and was skipped")
                             .arg(QDir::toNativeSeparators(file));
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

} // namespace

QStringList catalogueDirs() {
    QStringList dirs;
    const QString installed = QStringLiteral(QUORL_TRANSLATIONS_INSTALL_DIR);
    if (QDir::isAbsolutePath(installed))
        dirs << installed;
    else if (QCoreApplication::instance())
        dirs << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../") +
                                installed);
#ifdef QUORL_BUILD_TRANSLATIONS_DIR
    dirs << QStringLiteral(QUORL_BUILD_TRANSLATIONS_DIR);
#endif
    return dirs;
}

CatalogueLoad loadCatalogue(QTranslator& translator, const QString& name, const QLocale& locale,
                            const QStringList& dirs) {
    CatalogueLoad result;
    for (const QString& language : languageNames(locale)) {
        for (const QString& dir : dirs) {
            const QString file =
                QDir(dir).filePath(name + QLatin1Char('_') + language + QStringLiteral(".qm"));
            if (!QFileInfo(file).isFile())
                continue;
            // A file cut short where a block ends loads, but holds nothing.
            if (translator.load(file) && !translator.isEmpty()) {
                result.loaded = true;
                result.file = file;
                return result;
            }
            if (result.damagedFile.isEmpty())
                result.damagedFile = file;
        }
    }
    return result;
}

bool installTranslations(QCoreApplication& app, QTranslator& workingDirCatalogue) {
    const QLocale locale;
    // Installed last is asked first: Qt's own, the program's, then the
    // working directory's override.
    auto* qt = new QTranslator(&app);
    const CatalogueLoad qtLoad =
        loadCatalogue(*qt, QStringLiteral("qtbase"), locale,
                      {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
    if (qtLoad.loaded)
        app.installTranslator(qt);
    else
        delete qt;

    auto* own = new QTranslator(&app);
    const CatalogueLoad ownLoad =
        loadCatalogue(*own, QStringLiteral("quorl"), locale, catalogueDirs());
    if (ownLoad.loaded)
        app.installTranslator(own);
    else
        delete own;

    // As before: installed whether or not the file was there.
    const QString override = QStringLiteral("quorl.qm");
    const bool loaded = workingDirCatalogue.load(override);
    app.installTranslator(&workingDirCatalogue);

    // Reported once the catalogues that did load can word it.
    for (const QString& damaged : {qtLoad.damagedFile, ownLoad.damagedFile})
        if (!damaged.isEmpty())
            reportDamaged(damaged);
    if (!loaded && QFileInfo(override).isFile())
        reportDamaged(QFileInfo(override).absoluteFilePath());
    return loaded;
}
