#pragma once
#include "forms/vexaconfigbase.h"

#include <QString>

class VexaConf;

// Edits most global settings on six tabs. The fields are filled from the
// settings when the dialog is made; OK copies them back into the settings
// (in memory: the caller writes the file), Cancel changes nothing.
//
// Numbers that do not make sense are not stored as typed: a hit limit
// outside 1..10000 becomes 200, a negative per-dictionary limit 0, and a
// content length or picture size limit below 1 (or no number at all) the
// setting's default.
class GlobalConfig : public GlobalConfigBase {
    Q_OBJECT
public:
    explicit GlobalConfig(VexaConf& settings, QWidget* parent = nullptr);

    // The text shown for a key of the key layout: cursor keys and modifier.
    static QString keyDescription(const int pair[2]);

    // Field text to setting; see the class comment.
    static int hitLimitFrom(const QString& text);
    static int countFrom(const QString& text);
    static int positiveFrom(const QString& text, int fallback);

public slots:
    void accept() override;

private:
    void showKeyLayout();
    void showKeyCommand();

    VexaConf& m_settings;
};
