#pragma once
#include "config/settingdefaults.h"

#include <Qt>

// Data that a row of the dictionary list keeps besides its column texts, so
// the row can be matched to its dictionary after the user reorders rows.
enum BookListRole {
    BookPathRole = Qt::UserRole, // QString, the dictionary's path
    BookIndexRole,               // int, position in the view's books when filled
    BookSubbookRole,             // int, subbook index
};

// Columns: title, place label, then priorities of groups 0 .. 11.
inline constexpr int kBookListFirstGroupColumn = 2;
inline constexpr int kBookListColumns = kBookListFirstGroupColumn + DictionaryGroups::kCount;
