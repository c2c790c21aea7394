#pragma once
#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

// The program's own catalogues ("quorl_ja.qm" ...): installed beside the
// program under share/quorl/translations, then the build tree's, so that a
// program run from the build finds them too. quorl and qcop share them.
QStringList catalogueDirs();

// What loading a catalogue came to. A file that exists but does not load,
// or loads with no texts in it, is damaged: it is skipped and named, so
// that it can be reported once.
struct CatalogueLoad {
    bool loaded = false;
    QString file;        // the file loaded
    QString damagedFile; // the file skipped
};

// Loads name_LANG.qm for the first of locale's languages (ja_JP, then ja)
// that has a file in one of dirs.
CatalogueLoad loadCatalogue(QTranslator& translator, const QString& name, const QLocale& locale,
                            const QStringList& dirs);

// Installs, for the user's language, Qt's own catalogue (its standard
// dialogs and the --help options), then the program's, then "quorl.qm" from
// the working directory into translator, which wins over the others. The
// first two belong to app. A damaged file is skipped with one line on
// standard error. Returns whether "quorl.qm" was loaded.
bool installTranslations(QCoreApplication& app, QTranslator& workingDirCatalogue);
