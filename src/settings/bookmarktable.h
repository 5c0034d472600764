#pragma once

#include <QString>
#include <array>

// The slots of the bookmark table; 0 to 8 are the reader's nine bookmarks, 9 is only loaded and saved.
// A slot is free when its description is empty.
struct BookmarkTable
{
    static constexpr int slotCount = 10;
    std::array<QString, slotCount> BookmarkText;
    std::array<QString, slotCount> BookmarkSection;
    std::array<QString, slotCount> BookmarkPage;
    std::array<QString, slotCount> BookmarkID; // held as text: what was read is written back unchanged

    friend bool operator==(const BookmarkTable &, const BookmarkTable &) = default;
};
