#include "book/imagepage.h"

namespace ImagePage {

namespace {

constexpr int kPageSize = 2048;

// Escape lengths as the EB Library reads them, the two escape bytes included.
constexpr std::size_t kIndirectionLength = 10;
constexpr std::size_t kPictureLength = 20;
constexpr std::size_t kAreaLength = 34;

bool validPosition(int page, int offset) {
    return page >= 1 && offset >= 0 && offset < kPageSize;
}

} // namespace

int bcd(const unsigned char* bytes, int count) {
    if (count < 0 || count > 4)
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int high = bytes[i] >> 4;
        const int low = bytes[i] & 0x0F;
        if (high > 9 || low > 9)
            return -1;
        value = value * 100 + high * 10 + low;
    }
    return value;
}

Group parse(const unsigned char* data, std::size_t size) {
    Group group;
    if (!data || size < kIndirectionLength)
        return group;

    if (data[0] == 0x1F && data[1] == 0x4B && data[8] == 0x1F && data[9] == 0x6B) {
        const int page = bcd(data + 2, 4);
        const int offset = bcd(data + 6, 2);
        group.kind = validPosition(page, offset) ? Group::Indirection : Group::Invalid;
        if (group.kind == Group::Indirection)
            group.target = Position{page, offset};
        return group;
    }
    // The two bytes after 1F 4C carry nothing the EB Library uses.
    if (data[0] != 0x1F || data[1] != 0x4C)
        return group;
    group.kind = Group::Page;

    std::size_t at = 4;
    while (at < size) {
        if (data[at] != 0x1F) {
            ++at; // text, such as the label of an area: nothing to show
            continue;
        }
        if (size - at < 2)
            break;
        const unsigned char code = data[at + 1];
        if (code == 0x4D) {
            if (size - at < kPictureLength)
                break;
            const unsigned char* e = data + at;
            const int page = bcd(e + 14, 4);
            const int offset = bcd(e + 18, 2);
            if (validPosition(page, offset)) {
                group.hasPicture = true;
                group.picture = Position{page, offset};
            } else {
                ++group.rejectedElements;
            }
            at += kPictureLength;
        } else if (code == 0x4F) {
            if (size - at < kAreaLength)
                break;
            const unsigned char* e = data + at;
            const int left = bcd(e + 8, 2);
            const int top = bcd(e + 10, 2);
            const int width = bcd(e + 12, 2);
            const int height = bcd(e + 14, 2);
            const int page = bcd(e + 28, 4);
            const int offset = bcd(e + 32, 2);
            if (left >= 0 && top >= 0 && width >= 0 && height >= 0 && validPosition(page, offset))
                group.areas.append(
                    Area{left, top, left + width, top + height, Position{page, offset}});
            else
                ++group.rejectedElements;
            at += kAreaLength;
        } else if (code == 0x6D || code == 0x6F) {
            at += 2; // end of the picture or of an area
        } else {
            break; // end of the page (1F 6C) or an element we do not know
        }
    }
    return group;
}

} // namespace ImagePage
