#include "library/appendixes.h"

#include "book/appendixprobe.h"
#include "library/places.h"

#include <QDir>
#include <QFile>

QStringList findAppendixes() {
    QStringList found;
    for (const PlaceRow& row : g_appendix_path()) {
        if (row.directory.isEmpty())
            continue;
        const QDir place(QFile::decodeName(row.directory));
        const QStringList names =
            place.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            // The brackets would make the stored name ambiguous.
            if (name.contains(QLatin1Char('(')) || name.contains(QLatin1Char(')')))
                continue;
            if (isEbAppendix(QFile::encodeName(place.filePath(name))))
                found << name + QLatin1Char('(') + QLatin1String(row.label) + QLatin1Char(')');
        }
    }
    return found;
}
