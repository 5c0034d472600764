/*
 * Keeps the recent books list in the settings store. The list functions work on copies and save
 * nothing, so a caller loads, changes the list with opened or without, then saves the result.
 */
#include "settings/recentbooks.h"

#include "settings/settingsstore.h"

#include <algorithm>

namespace RecentBooks {
namespace {
// Must match the name in loadsavesettings.cpp for both to share one settings file.
const QString application = QStringLiteral("velluna");
const QString group = QStringLiteral("Recent Books");

QString key(const char *base, int number)
{
    return QLatin1String(base) + QString::number(number);
}
} // namespace

QList<RecentBook> load(const SettingsStore &store)
{
    QList<RecentBook> books;
    for (int i = 1; i <= maximum; ++i) {
        const QString path = store.read(application, group, key("Book", i), QString());
        if (path.isEmpty())
            break;
        if (std::none_of(books.cbegin(), books.cend(), [&path](const RecentBook &book) { return book.path == path; }))
            books.append({path, store.read(application, group, key("Title", i), QString())});
    }
    return books;
}

StoreResult save(SettingsStore &store, const QList<RecentBook> &books)
{
    QList<SettingsStore::Entry> entries;
    // Unused numbers are written empty: with three books, Book4 is blank and stops load there,
    // instead of leaving older entries to reappear.
    for (int i = 1; i <= maximum; ++i) {
        const RecentBook book = i <= books.size() ? books.at(i - 1) : RecentBook{};
        entries.append({key("Book", i), book.path});
        entries.append({key("Title", i), book.title});
    }
    return store.writeAll(application, group, entries);
}

QList<RecentBook> opened(QList<RecentBook> books, const RecentBook &book)
{
    // Removal comes first; after the prepend it would take out the new entry too.
    books = without(std::move(books), book.path);
    books.prepend(book);
    if (books.size() > maximum)
        books.resize(maximum);
    return books;
}

QList<RecentBook> without(QList<RecentBook> books, const QString &path)
{
    books.removeIf([&path](const RecentBook &book) { return book.path == path; });
    return books;
}

} // namespace RecentBooks
