/*
 * Translates the reader's choices into text entries of a SettingsStore and back: display settings,
 * community name, bookmarks, last position and Find All choices. Nothing is cached here; each load
 * parses what the store returns and falls back to a default, or to no value, where the text is
 * unusable. General keys live in [Settings], while what belongs to one book goes into the group
 * bookmarksGroupFor names, so a load and its save must be given the same group. Saves replace only
 * the keys they list and leave the rest of the group alone.
 */
#include "settings/loadsavesettings.h"

#include "settings/settingsstore.h"

#include <QColor>

#include <limits>

namespace {

// The store builds its location from this name, velluna/velluna.ini under its folder or a registry
// key on Windows, so changing it would leave saved settings behind.
const QString application = QStringLiteral("velluna");
const QString section = QStringLiteral("Settings");

// The range accepted for the font flags, its upper end also limiting the note height; a number
// outside it is treated like one that does not convert.
constexpr int int16Min = std::numeric_limits<qint16>::min();
constexpr int int16Max = std::numeric_limits<qint16>::max();
constexpr int colourMax = 0xFFFFFF; // 0x00BBGGRR: no system colours, no high byte

// Some keys are written in one spelling and read in another; the store matches them without regard to case.
const QString foreColorWritten = QStringLiteral("ForeColor");
const QString foreColorRead = QStringLiteral("Forecolor");
const QString communityNameWritten = QStringLiteral("Communityname");
const QString communityNameRead = QStringLiteral("CommunityName");

// Slots count from zero, so the first text key is BookMarkText0.
QString bookmarkKey(const char *base, int slot)
{
    return QLatin1String(base) + QString::number(slot);
}

QString readText(const SettingsStore &store, const QString &key, const QString &fallback)
{
    return store.read(application, section, key, fallback);
}

// The fallback makes the trip as text when the key is missing and parses back to itself. Text that
// is no whole number, overflows int or lies outside min to max ends in the same fallback: with 1
// to 500, " 24 " gives 24, while "0", "12.5" and an empty value do not count.
int readInteger(const SettingsStore &store, const QString &key, int fallback, int min, int max)
{
    bool ok = false;
    const int value = readText(store, key, QString::number(fallback)).trimmed().toInt(&ok);
    return ok && value >= min && value <= max ? value : fallback;
}

// Besides True and False in any letter case a number is accepted, so "-1" gives true and "0"
// false. Other text, such as "yes" or an empty value, gives the fallback.
bool readFlag(const SettingsStore &store, const QString &key, bool fallback)
{
    const QString text = readText(store, key, fallback ? QStringLiteral("True") : QStringLiteral("False")).trimmed();
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number != 0 : fallback;
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// The file's forms of the display settings: colours as 0x00BBGGRR (red in the low byte), the font's bold
// and italic as -1 when set and 0 when not (any other number counts as set).
QColor colourOf(int bgr)
{
    const auto v = static_cast<quint32>(bgr);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// The reverse of colourOf, in decimal because readInteger parses base ten: red 255, green 128,
// blue 0 gives 255 + 128 * 256 = 33023. Alpha is not kept.
QString bgrText(const QColor &colour)
{
    return QString::number(static_cast<quint32>(colour.red()) | (static_cast<quint32>(colour.green()) << 8)
                           | (static_cast<quint32>(colour.blue()) << 16));
}

QString fontFlagText(bool set)
{
    return QString::number(set ? -1 : 0);
}

// Every bookmark key, free slots included, in the order they are written.
QList<SettingsStore::Entry> bookmarkEntries(const BookmarkTable &bookmarks)
{
    QList<SettingsStore::Entry> entries;
    // A key left out of a save would keep its old text in the store, so a removed bookmark would
    // come back; writing the free slots too overwrites it.
    for (int i = 0; i < BookmarkTable::slotCount; ++i) {
        const auto slot = std::size_t(i);
        entries.append({bookmarkKey("BookMarkText", i), bookmarks.BookmarkText[slot]});
        entries.append({bookmarkKey("BookMarkSection", i), bookmarks.BookmarkSection[slot]});
        entries.append({bookmarkKey("BookMarkPage", i), bookmarks.BookmarkPage[slot]});
        entries.append({bookmarkKey("BookMarkID", i), bookmarks.BookmarkID[slot]});
    }
    return entries;
}

} // namespace

QString defaultCommunityName()
{
    return QStringLiteral("The Local Spiritual Assembly of the Zeranis of ");
}

StoreResult CheckSettingsFile(SettingsStore &store)
{
    return store.setAsideUnlessFile(application);
}

void LoadSettings(const SettingsStore &store, DisplaySettings &display, QString &communityName,
                  BookmarkTable &bookmarks)
{
    // A fresh record supplies the fallbacks, so a value that fails to load does not keep what
    // display held before the call.
    const DisplaySettings defaults;

    display.FontName = readText(store, QStringLiteral("FontName"), defaults.FontName);
    // A name made of blanks is still a value to the store, so the fallback given to readText does
    // not catch it.
    if (display.FontName.trimmed().isEmpty())
        display.FontName = defaults.FontName;
    display.FontSize = readInteger(store, QStringLiteral("FontSize"), defaults.FontSize, 1, 500);
    // Any nonzero number within 16 bits sets the flag: 1 is bold, 40000 gives the default.
    display.FontBold = readInteger(store, QStringLiteral("FontBold"), defaults.FontBold ? -1 : 0, int16Min, int16Max) != 0;
    display.FontItalic =
        readInteger(store, QStringLiteral("FontItalic"), defaults.FontItalic ? -1 : 0, int16Min, int16Max) != 0;
    display.ParagraphsPerPage =
        readInteger(store, QStringLiteral("ParagraphsPerPage"), defaults.ParagraphsPerPage, 1, 10);
    // The colour defaults are in file form, blue in the highest of the three bytes: 0xFFFFFF is
    // white text, and 0xFF0000 becomes red 0, green 0, blue 255, a blue background.
    display.ForeColor = colourOf(readInteger(store, foreColorRead, 0xFFFFFF, 0, colourMax));
    display.BackColor = colourOf(readInteger(store, QStringLiteral("BackColor"), 0xFF0000, 0, colourMax));
    // A height below nothing is no height; the layout would hand it on to the splitter.
    display.NoteHeight = readInteger(store, QStringLiteral("NoteHeight"), defaults.NoteHeight, 0, int16Max);
    display.ViewNote = readFlag(store, QStringLiteral("ViewNote"), defaults.ViewNote);

    // Unlike the font name, this is not checked for blanks: a name saved empty stays empty.
    communityName = readText(store, communityNameRead, defaultCommunityName());

    LoadBookmarks(store, section, bookmarks);
}

// Reads into a plain record and passes it on in a single set call, after the community name and
// bookmarks are filled, so the model is not changed field by field.
void LoadSettings(const SettingsStore &store, DisplayModel &display, QString &communityName, BookmarkTable &bookmarks)
{
    DisplaySettings loaded;
    LoadSettings(store, loaded, communityName, bookmarks);
    display.set(loaded);
}

QString bookmarksGroupFor(const QString &canonicalBookPath)
{
    if (canonicalBookPath.isEmpty())
        return section;
    QString name = QStringLiteral("Book ");
    for (const char byte : canonicalBookPath.toUtf8()) {
        // Capitals are escaped because group names ignore case; otherwise two paths differing only
        // in case would share a group. The percent sign is escaped as well, to %25, so an escape
        // cannot be mistaken for part of a path. Bytes above 127 go through uchar so that they do
        // not turn negative: é, bytes C3 A9, becomes %C3%A9.
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '/' || byte == '.'
                           || byte == '_' || byte == '-';
        if (plain)
            name += QLatin1Char(byte);
        else
            name += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return name;
}

// Overwrites all slots, a missing key giving empty text, so bookmarks of a previously loaded book
// do not linger in the table.
void LoadBookmarks(const SettingsStore &store, const QString &group, BookmarkTable &bookmarks)
{
    const auto text = [&](const char *base, int slot) {
        return store.read(application, group, bookmarkKey(base, slot), QString());
    };
    for (int i = 0; i < BookmarkTable::slotCount; ++i) {
        const auto slot = std::size_t(i);
        bookmarks.BookmarkText[slot] = text("BookMarkText", i);
        bookmarks.BookmarkSection[slot] = text("BookMarkSection", i);
        bookmarks.BookmarkPage[slot] = text("BookMarkPage", i);
        bookmarks.BookmarkID[slot] = text("BookMarkID", i);
    }
}

StoreResult SaveSettings(SettingsStore &store, const DisplaySettings &display, const QString &communityName,
                         const BookmarkTable &bookmarks, const QString &bookmarksGroup)
{
    // Keys the ini file lacks are added at the end of their group, so this is their order in a new
    // file; existing entries keep their place.
    QList<SettingsStore::Entry> entries{
        {foreColorWritten, bgrText(display.ForeColor)},
        {QStringLiteral("BackColor"), bgrText(display.BackColor)},
        {QStringLiteral("FontName"), display.FontName},
        {QStringLiteral("FontSize"), QString::number(display.FontSize)},
        {QStringLiteral("FontBold"), fontFlagText(display.FontBold)},
        {QStringLiteral("FontItalic"), fontFlagText(display.FontItalic)},
        {QStringLiteral("ParagraphsPerPage"), QString::number(display.ParagraphsPerPage)},
        {QStringLiteral("NoteHeight"), QString::number(display.NoteHeight)},
        {QStringLiteral("ViewNote"), flagText(display.ViewNote)},
        {communityNameWritten, communityName},
    };
    // The default book's bookmarks follow the display settings in [Settings], as they always have.
    if (bookmarksGroup == section) {
        entries.append(bookmarkEntries(bookmarks));
        return store.writeAll(application, section, entries);
    }
    // Both groups go in one call, so the ini file is replaced once, with both changes or neither.
    // Two separate writes could save the display settings and then fail on the bookmarks.
    return store.writeGroups(application, {{section, entries}, {bookmarksGroup, bookmarkEntries(bookmarks)}});
}

StoreResult SaveBookmarks(SettingsStore &store, const BookmarkTable &bookmarks, const QString &bookmarksGroup)
{
    return store.writeAll(application, bookmarksGroup, bookmarkEntries(bookmarks));
}

StoreResult SaveCommunityName(SettingsStore &store, const QString &communityName)
{
    return store.write(application, section, communityNameWritten, communityName);
}

namespace {

const QString reopenAtLastPageKey = QStringLiteral("ReopenAtLastPage");
const QString lastSectionIdKey = QStringLiteral("LastSectionID");

} // namespace

bool LoadReopenAtLastPage(const SettingsStore &store)
{
    return readFlag(store, reopenAtLastPageKey, true);
}

std::optional<qint64> LoadLastSectionID(const SettingsStore &store, const QString &bookGroup)
{
    bool ok = false;
    // The empty fallback does not convert, so a missing key ends as nothing rather than as ID 0.
    const qint64 id = store.read(application, bookGroup, lastSectionIdKey, QString()).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

StoreResult SaveReopenAtLastPage(SettingsStore &store, bool reopen)
{
    return store.write(application, section, reopenAtLastPageKey, flagText(reopen));
}

StoreResult SaveLastSectionID(SettingsStore &store, qint64 id, const QString &bookGroup)
{
    return store.write(application, bookGroup, lastSectionIdKey, QString::number(id));
}

namespace {

const QString numeralsInTextKey = QStringLiteral("NumeralsInText");

} // namespace

// Does not use readFlag, which has to settle on true or false. Numbers are not accepted here
// either: "1" gives nothing.
std::optional<bool> LoadNumeralsInText(const SettingsStore &store, const QString &bookGroup)
{
    const QString text = store.read(application, bookGroup, numeralsInTextKey, QString()).trimmed();
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

StoreResult SaveNumeralsInText(SettingsStore &store, bool shown, const QString &bookGroup)
{
    return store.write(application, bookGroup, numeralsInTextKey, flagText(shown));
}

namespace {

const QString ignoreAccentsKey = QStringLiteral("FindAllIgnoreAccents");
const QString wordFormsKey = QStringLiteral("FindAllWordForms");
const QString bestFirstKey = QStringLiteral("FindAllBestFirst");

// Places count from 0 in the list but from 1 in the file: place 0 is FindAllHistory1.
QString historyKey(int place)
{
    return QStringLiteral("FindAllHistory%1").arg(place + 1);
}

} // namespace

FindAllChoices LoadFindAllChoices(const SettingsStore &store)
{
    FindAllChoices choices;
    // These fallbacks repeat the initial values in FindAllChoices, so a changed default belongs in
    // both places.
    choices.ignoreAccents = readFlag(store, ignoreAccentsKey, true);
    choices.wordForms = readFlag(store, wordFormsKey, false);
    choices.bestFirst = readFlag(store, bestFirstKey, false);
    // An empty place is skipped rather than ending the list, and later texts move up. A repeated
    // text, compared with letter case, keeps its first and so newest place.
    for (int place = 0; place < FindAllChoices::historySize; ++place) {
        const QString text = readText(store, historyKey(place), QString());
        if (!text.isEmpty() && !choices.history.contains(text))
            choices.history << text;
    }
    return choices;
}

StoreResult SaveFindAllChoices(SettingsStore &store, const FindAllChoices &choices)
{
    QList<SettingsStore::Entry> entries{{ignoreAccentsKey, flagText(choices.ignoreAccents)},
                                        {wordFormsKey, flagText(choices.wordForms)},
                                        {bestFirstKey, flagText(choices.bestFirst)}};
    // Places past the end of the list are written empty, or texts from a longer earlier history
    // would return at the next load. With three texts, places 4 to 20 are blanked; texts beyond
    // the twentieth are not saved.
    for (int place = 0; place < FindAllChoices::historySize; ++place)
        entries.append({historyKey(place), place < choices.history.size() ? choices.history[place] : QString()});
    return store.writeAll(application, section, entries);
}
