/*
 * Reads and writes the highlight colour names and the last colour used, and finds a colour by
 * name. Colours are indexes from 0 in the code, but their keys count from 1, so index 0 is
 * "Colour1".
 */
#include "settings/highlightcolournames.h"

#include "settings/settingsstore.h"

namespace HighlightColourNames {

namespace {

const QString application = QStringLiteral("velluna");
const QString group = QStringLiteral("Highlights");

QString nameKey(int colour)
{
    return QStringLiteral("Colour%1").arg(colour + 1);
}

} // namespace

Names load(const SettingsStore &store)
{
    // Starting from the defaults means that a missing or blank entry needs no further handling.
    Names names = defaultNames();
    for (int i = 0; i < count; ++i) {
        // A name is one line: a line end would break the menus and the notes file it is written into.
        const QString stored = store.read(application, group, nameKey(i), QString()).simplified();
        if (!stored.isEmpty())
            names[std::size_t(i)] = stored;
    }
    return names;
}

StoreResult save(SettingsStore &store, const Names &names)
{
    QList<SettingsStore::Entry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({nameKey(i), names[std::size_t(i)].simplified()});
    return store.writeAll(application, group, entries);
}

int lastColour(const SettingsStore &store)
{
    bool ok = false;
    const int colour = store.read(application, group, QStringLiteral("LastColour"), QString()).trimmed().toInt(&ok);
    // Text that is no number, or one out of range such as "8", gives 0.
    return ok && colour >= 0 && colour < count ? colour : 0;
}

StoreResult saveLastColour(SettingsStore &store, int colour)
{
    return store.write(application, group, QStringLiteral("LastColour"), QString::number(colour));
}

int colourNamed(const Names &names, const QString &name)
{
    // The reader's names are all tried before the defaults: if colour 2 was renamed "Yellow",
    // "yellow" gives 2, not 0.
    const QString wanted = name.simplified();
    for (int i = 0; i < count; ++i) {
        if (names[std::size_t(i)].compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < count; ++i) {
        if (wanted.compare(QLatin1String(defaults[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace HighlightColourNames
