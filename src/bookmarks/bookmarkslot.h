#pragma once

#include "settings/bookmarktable.h"

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

// The four values of one slot of the bookmark table, taken together: what a menu item shows, what the
// add dialog fills and what a row of the edit dialog holds.
struct BookmarkSlot
{
    QString text;    // the reader's description; empty marks the slot as free
    QString section; // the numeral, trimmed, or one blank for a section without one
    QString page;
    QString id;      // the record's ID in its text form

    bool isFree() const { return text.isEmpty(); }
    friend bool operator==(const BookmarkSlot &, const BookmarkSlot &) = default;
};

namespace BookmarkSlots {

// Slots 0 to 8 are the reader's bookmarks; slot 9 is carried through the settings and never used.
inline constexpr int bookmarkCount = 9;
inline constexpr const char *emptiedId = "-1";

BookmarkSlot slotAt(const BookmarkTable &table, int slot);
void setSlot(BookmarkTable &table, int slot, const BookmarkSlot &values);

// The free slot with the lowest index among 0 to 8, or -1 when all nine are used.
int lowestFreeSlot(const BookmarkTable &table);

// The menu item's caption: the section, one blank, then the description; the page is not part of it.
QString menuCaption(const BookmarkSlot &slot);

// What a bookmark jump compares the ID with: the trimmed text when it is a decimal number (a whole one
// as an integer), nothing when it is not, since "ID = " with it would be no comparison at all.
std::optional<QVariant> jumpOperand(const QString &idText);

// The decimal number a text begins with, after leading blanks; 0 when it begins with none.
double idValue(const QString &idText);
// The text form of an ID value: whole numbers without a fraction.
QString idText(double value);

// A section's numeral as a bookmark keeps it: trimmed, or one blank when there is none.
QString numeralOf(const QVariant &roman);

// The slot the add dialog stores for the record with these fields.
BookmarkSlot fromRecord(const QString &description, const QVariant &roman, const QVariant &page,
                        const QVariant &id);

// The table after the edit dialog's Ok: the rows with a description, in row order, land in slots 0, 1,
// 2 ... and every other slot of 0 to 8 is emptied with ID -1. Slot 9 is left as it was.
BookmarkTable packed(const BookmarkTable &table, const std::array<BookmarkSlot, bookmarkCount> &rows);

} // namespace BookmarkSlots
