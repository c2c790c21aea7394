// QBookEntry's gaiji map: looked for once, when first needed.
#include "book/ebinternals.h"
#include "book/gaijimap.h"
#include "book/qbookentry.h"

#include <QFile>

const GaijiMap* QBookEntry::gaijiMap() {
    const BookOptions& o = options();
    if (!o.useGaijiMaps)
        return nullptr;
    if (!m_gaijiMapLooked && opened) {
        m_gaijiMapLooked = true;
        char directory[EB_MAX_DIRECTORY_NAME_LENGTH + 1] = {};
        const EB_Subbook_Code code = EbInternals::currentSubbook(&book);
        if (code != EB_SUBBOOK_INVALID &&
            eb_subbook_directory2(&book, code, directory) == EB_SUCCESS)
            m_gaijiMap = GaijiMaps::load(
                GaijiMaps::find(path, QFile::decodeName(directory), o.gaijiMapDirectory));
    }
    return m_gaijiMap.get();
}
