#include "book/appendixprobe.h"

extern "C" {
#include <eb/appendix.h>
#include <eb/error.h>
}

bool isEbAppendix(const QByteArray& directory) {
    if (directory.isEmpty())
        return false;
    EB_Appendix appendix;
    eb_initialize_appendix(&appendix);
    const bool bound = eb_bind_appendix(&appendix, directory.constData()) == EB_SUCCESS;
    eb_finalize_appendix(&appendix);
    return bound;
}
