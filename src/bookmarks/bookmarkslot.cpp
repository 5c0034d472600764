/*
 * Treats the four parallel arrays of the bookmark table as slots, and converts record IDs between
 * text and number. The add dialog goes through lowestFreeSlot(), fromRecord() and setSlot(); the
 * edit dialog reads with slotAt() and writes all its rows back through packed(). A slot is free
 * when its description is empty, whatever its ID says. Jumps read an ID strictly with
 * jumpOperand(), while idValue() takes whatever number the text begins with.
 */
#include "bookmarks/bookmarkslot.h"

#include <QRegularExpression>
#include <cmath>

namespace BookmarkSlots {

namespace {

std::size_t index(int slot)
{
    // A negative slot would become a huge index, so the -1 of lowestFreeSlot() must be caught
    // before it gets here.
    return static_cast<std::size_t>(slot);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Doubles keep every whole number up to 2^53 exactly; beyond that a fraction-free text would lie.
constexpr double largestExactWhole = 9007199254740992.0;

} // namespace

BookmarkSlot slotAt(const BookmarkTable &table, int slot)
{
    const std::size_t i = index(slot);
    return {table.BookmarkText[i], table.BookmarkSection[i], table.BookmarkPage[i], table.BookmarkID[i]};
}

void setSlot(BookmarkTable &table, int slot, const BookmarkSlot &values)
{
    const std::size_t i = index(slot);
    table.BookmarkText[i] = values.text;
    table.BookmarkSection[i] = values.section;
    table.BookmarkPage[i] = values.page;
    table.BookmarkID[i] = values.id;
}

int lowestFreeSlot(const BookmarkTable &table)
{
    for (int k = 0; k < bookmarkCount; ++k) {
        if (table.BookmarkText[index(k)].isEmpty())
            return k;
    }
    return -1;
}

QString menuCaption(const BookmarkSlot &slot)
{
    return slot.section + QLatin1Char(' ') + slot.text;
}

std::optional<QVariant> jumpOperand(const QString &idText)
{
    // The whole text must be a number: "12", "12." and ".5" pass, "12abc" and "1e5" do not.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString trimmed = idText.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Integers are tried first, since a detour through double would lose digits above 2^53.
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return QVariant::fromValue<qint64>(whole);
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // "3.0" fails as an integer but arrives here and gives 3; "2.5" stays a double.
    if (number == std::trunc(number) && std::fabs(number) <= largestExactWhole)
        return QVariant::fromValue<qint64>(static_cast<qint64>(number));
    return QVariant(number);
}

double idValue(const QString &idText)
{
    // Reading stops at the first character that does not fit: "12abc" gives 12, "1e5" gives 1,
    // "abc" gives 0.
    qsizetype i = 0;
    while (i < idText.size() && isBlank(idText[i]))
        ++i;
    bool negative = false;
    if (i < idText.size() && (idText[i] == QLatin1Char('+') || idText[i] == QLatin1Char('-')))
        negative = idText[i++] == QLatin1Char('-');
    double value = 0;
    for (; i < idText.size() && isDigit(idText[i]); ++i)
        value = value * 10 + (idText[i].unicode() - '0');
    if (i < idText.size() && idText[i] == QLatin1Char('.')) {
        // Each decimal place weighs a tenth of the one before: "2.25" is 2 + 2 * 0.1 + 5 * 0.01.
        double scale = 0.1;
        for (++i; i < idText.size() && isDigit(idText[i]); ++i, scale /= 10)
            value += (idText[i].unicode() - '0') * scale;
    }
    return negative ? -value : value;
}

QString idText(double value)
{
    // The bound also turns infinity away, which equals its own trunc(), so the cast below gets
    // only values a qint64 can hold.
    if (value == std::trunc(value) && std::fabs(value) <= largestExactWhole)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString numeralOf(const QVariant &roman)
{
    const QString numeral = roman.isValid() ? roman.toString().trimmed() : QString();
    return numeral.isEmpty() ? QStringLiteral(" ") : numeral;
}

BookmarkSlot fromRecord(const QString &description, const QVariant &roman, const QVariant &page,
                        const QVariant &id)
{
    return {description.trimmed(), numeralOf(roman), page.toString(), id.toString()};
}

BookmarkTable packed(const BookmarkTable &table, const std::array<BookmarkSlot, bookmarkCount> &rows)
{
    // Starting from a copy is what carries slot 9 through unchanged.
    BookmarkTable result = table;
    const BookmarkSlot emptied{QString(), QString(), QString(), QLatin1String(emptiedId)};
    int next = 0;
    for (int k = 0; k < bookmarkCount; ++k) {
        // Slot k is emptied before any later row is written, and `next` never passes k.
        setSlot(result, k, emptied);
        const BookmarkSlot &row = rows[index(k)];
        if (row.text.isEmpty())
            continue;
        // With descriptions in rows 0 and 2 only, they land in slots 0 and 1. The ID is rewritten
        // as a plain number, so "12abc" is stored as "12".
        setSlot(result, next++, {row.text, row.section, row.page, idText(idValue(row.id))});
    }
    return result;
}

} // namespace BookmarkSlots
