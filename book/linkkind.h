#pragma once

// A link of an entry leads to "<first>_<second>" (a string of the entry's
// positionList, and the "qbook:" target of its anchor). A first number from
// 1 up is a text position: page and offset. The numbers below 0 name the
// kind of multimedia item the link starts, and second is the item's index in
// the entry's mmItems.
enum class LinkKind : int {
    Sound = -1,
    Movie = -2,
    // A picture shown full size.
    Image = -3,
    // A graphic reference: an indirection or an image page.
    ImageGroup = -4,
};
