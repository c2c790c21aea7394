#pragma once
#include <QString>
#include <QStringList>

// The options of "quorl --lookup" (README, "Looking words up from the
// command line").

struct LookupOptions {
    enum class Format { Text, Html };
    enum class Entries { All, First, None };

    QStringList words; // in order; "-" stands for the lines of standard input
    int group = -1;    // -1: the stored current group
    int match = -1;    // -1: the stored "CurrentMatch"
    int maxHits = -1;  // hits printed per word; -1: the settings' hit limit
    Format format = Format::Text;
    Entries entries = Entries::All;
    bool help = false;
};

// The usage text, one or more lines.
extern const char kLookupUsage[];

// True when the arguments ask for the look-up rather than the window:
// "--lookup" before any "--".
bool isLookupCommand(int argc, char** argv);

// Parses the arguments after the program name. False with *error set on an
// unknown option, a missing or bad value, or no words.
bool parseLookupArguments(const QStringList& args, LookupOptions* options, QString* error);

// Match mode for a name ("forward", ..., "fulltext") or digit ("0".."4",
// "10"); -1 for neither.
int matchModeFromName(const QString& name);
