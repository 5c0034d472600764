/*
 * Reads feast date texts as dates of one year and picks the feast to offer for today.
 * UpcomingFeast sends each table entry through feastDateIn, skips those that give no date, and
 * falls back on the last index when no feast lies in the window.
 */
#include "feast/feastcalendar.h"

#include <QStringList>

namespace {

constexpr const char *monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};

// The window in which a feast counts as upcoming: today and the eighteen days after it.
constexpr qint64 upcomingDays = 19;

} // namespace

std::optional<QDate> feastDateIn(const QString &dateText, int year)
{
    // Runs of white space collapse first, so " March  21 " still gives two parts.
    const QStringList parts = dateText.simplified().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return std::nullopt;
    bool isNumber = false;
    const int day = parts.at(1).toInt(&isNumber);
    if (!isNumber)
        return std::nullopt;
    for (int month = 1; month <= 12; ++month) {
        if (parts.at(0).compare(QLatin1String(monthNames[month - 1]), Qt::CaseInsensitive) != 0)
            continue;
        // A day the month lacks ends here: "February 29" gives nothing in 2023.
        const QDate date(year, month, day);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    return std::nullopt;
}

int UpcomingFeast(const QDate &today, const FeastTable &feastDates)
{
    int chosen = 0;
    if (today.isValid()) {
        for (int i = 1; i <= Session::feastCount; ++i) {
            const std::optional<QDate> date = feastDateIn(feastDates[static_cast<size_t>(i)], today.year());
            if (!date)
                continue;
            // Both dates lie in today's year, so on December 31 a January 5 feast counts as 360
            // days past in a common year. When several feasts fall in the window, the highest
            // index wins.
            const qint64 days = today.daysTo(*date);
            if (days >= 0 && days < upcomingDays)
                chosen = i;
        }
    }
    return chosen == 0 ? Session::feastCount : chosen;
}

QString feastListText(const Session &session, int index)
{
    const auto i = static_cast<size_t>(index);
    return session.FeastNames[i] + QStringLiteral(" (") + session.FeastDates[i] + QStringLiteral(")");
}
