#pragma once
#include <QString>
#include <QStringList>

// "quorl --lookup": words looked up without a window, printed to standard
// output in a fixed format (README, "Looking words up from the command line").

struct LookupOptions {
    enum class Format { Text, Html };
    enum class Entries { All, First, None };

    QStringList words; // in order; "-" stands for the lines of standard input
    int group = -1;    // -1: the stored current group
    int match = -1;    // -1: the stored "CurrentMatch"
    Format format = Format::Text;
    Entries entries = Entries::All;
    bool help = false;
};

// True when the arguments ask for the look-up rather than the window:
// "--lookup" before any "--".
bool isLookupCommand(int argc, char** argv);

// Parses the arguments after the program name. False with *error set on an
// unknown option, a missing or bad value, or no words.
bool parseLookupArguments(const QStringList& args, LookupOptions* options, QString* error);

// Match mode for a name ("forward", ...) or digit ("0".."4"); -1 for neither.
int matchModeFromName(const QString& name);

// Rich text as plain text: tags dropped, <p> and <br> as line breaks,
// images as their alt text in brackets, entities decoded; blanks at the ends
// of lines and empty lines at the ends of the text removed.
QString htmlToText(const QString& html);

// Lines of entry text that would read as one of the output's header lines
// ("== ", ">> ") move one column to the right, so that headers stay
// unambiguous.
QString guardHeaderLines(const QString& text);

// The whole command; returns the exit status: 0 when some word was found,
// 1 when none was, 2 on bad arguments.
int runLookup(int argc, char** argv);
