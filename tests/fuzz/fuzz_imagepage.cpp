// Image pages and JPEG streams come from the book unchecked: the image-group
// reader and the JPEG walk must stay inside the bytes they are given.
#include "book/imagepage.h"
#include "book/jpegscanner.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ImagePage::Group group = ImagePage::parse(data, size);
    for (const ImagePage::Area& area : group.areas)
        if (area.target.page < 1 || area.target.offset < 0 || area.target.offset >= 2048 ||
            area.right < area.left || area.bottom < area.top)
            __builtin_trap();

    // The same bytes as a JPEG stream, in pieces whose size the first byte picks.
    if (size > 0) {
        const size_t piece = size_t(data[0] % 16) + 1;
        JpegScanner scanner;
        for (size_t at = 1; at < size && !scanner.done(); at += piece)
            scanner.feed(data + at, qsizetype(size - at < piece ? size - at : piece));
        if (scanner.done() && (scanner.end() < 0 || size_t(scanner.end()) > size - 1))
            __builtin_trap();
    }
    return 0;
}
