#pragma once

#include "base/storeresult.h"

#include <QList>
#include <QString>

class SettingsStore;

// File, Recent Books: the last books opened, newest first, each by its path and the title it had then, kept
// in the [Recent Books] group of the settings file (Book1, Title1 ... Book8, Title8).
struct RecentBook
{
    QString path;
    QString title;
    friend bool operator==(const RecentBook &, const RecentBook &) = default;
};

namespace RecentBooks {

inline constexpr int maximum = 8;

// A key missing or empty ends the list; one path listed twice counts once.
QList<RecentBook> load(const SettingsStore &store);
StoreResult save(SettingsStore &store, const QList<RecentBook> &books);

// The list with `book` first, any older entry for its path taken out, cut to the maximum.
QList<RecentBook> opened(QList<RecentBook> books, const RecentBook &book);
// The list without the book at `path`.
QList<RecentBook> without(QList<RecentBook> books, const QString &path);

} // namespace RecentBooks
