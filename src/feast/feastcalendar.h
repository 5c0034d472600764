#pragma once

#include "common/session.h"

#include <QDate>
#include <QString>
#include <optional>

using FeastTable = std::array<QString, Session::feastCount + 1>;

// A feast date text such as "March 21" as a date in `year`. The month is read in English whatever the
// system's language; a text that names no day of that year gives nothing.
std::optional<QDate> feastDateIn(const QString &dateText, int year);

// The index 1 to 19 of the feast on `today` or within the next eighteen days, compared in today's year
// only; the days after Dominion on which Loftiness is still further away give Loftiness too.
int UpcomingFeast(const QDate &today, const FeastTable &feastDates);

// How feast i is offered in the wizard's list and named in every writing's heading: "Splendor (March 21)".
QString feastListText(const Session &session, int index);
