/*
 * Tests the way from settings in memory to the ini file on disk and back, using real files in
 * temporary folders. Usually a Fixture supplies an empty store, putFile or SaveSettings creates
 * the file, and LoadSettings fills the fixture's display settings, community name and bookmarks
 * for comparison. Other tests read the raw bytes to fix the order, spelling and number of entries.
 * The last two cover books other than the default one, whose bookmarks live in groups of their own
 * in the same file, named by bookmarksGroupFor and read by LoadBookmarks.
 */
#include "settings/loadsavesettings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives a marker text, so a comparison with expected contents fails
// visibly and is not mistaken for an empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Creates the parent folder first, because opening a QFile for writing does not. A failure of
// mkpath shows up as a failed open, and the file is closed when the function returns, before a
// test reads it.
bool putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QList<QByteArray> entryLines(const QByteArray &bytes)
{
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the final line feed. Only that
    // last piece is dropped, so blank lines inside the file still count, and a CR stays at the end
    // of its line.
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Counts over the whole file, whatever the group, and ignores case to find every spelling of a
// key. Callers end the prefix with the equals sign, so that a longer key with the same beginning
// is not counted. Lines are not trimmed: "fontsize = 20" does not match "fontsize=".
qsizetype linesStartingWith(const QByteArray &bytes, const QByteArray &prefix)
{
    qsizetype count = 0;
    for (const QByteArray &line : entryLines(bytes))
        count += line.toLower().startsWith(prefix.toLower()) ? 1 : 0;
    return count;
}

// A store in a fresh folder of its own, with what LoadSettings fills.
struct Fixture
{
    // Has to stay above the store, whose initialiser asks it for the path: members are built in
    // the order they are declared. They are destroyed in reverse, so the folder is removed after
    // the store is gone.
    QTemporaryDir dir;
    SettingsStore store{dir.path()};
    DisplaySettings display;
    QString communityName;
    BookmarkTable bookmarks;

    // Spells out the place where the store is expected to keep its file, so tests can plant or
    // read it without going through the store.
    QString iniPath() const { return dir.path() + u"/velluna/velluna.ini"_s; }
    void load() { LoadSettings(store, display, communityName, bookmarks); }
};

// Every field set away from its default, with texts that need quoting in the file.
DisplaySettings unusualDisplay()
{
    DisplaySettings display;
    display.FontName = u"DejaVu Serif"_s;
    display.FontSize = 30;
    display.FontBold = true;
    display.FontItalic = true;
    display.ParagraphsPerPage = 10;
    display.ForeColor = QColor(255, 0, 0);
    display.BackColor = QColor(0, 0, 0);
    display.NoteHeight = 700;
    display.ViewNote = false;
    return display;
}

// Fills the first and the last of the ten slots and leaves the rest empty, so an index that is off
// by one at either end shows up.
BookmarkTable someBookmarks()
{
    BookmarkTable bookmarks;
    // Contains both a double quote and a semicolon, which unquoted would be read as the start of a
    // comment.
    bookmarks.BookmarkText[0] = u"On \"patience\"; read twice"_s;
    bookmarks.BookmarkSection[0] = u"XII"_s;
    bookmarks.BookmarkPage[0] = u"41"_s;
    bookmarks.BookmarkID[0] = u"87"_s;
    // The blanks at both ends survive only if the value is quoted in the file, and the backslash
    // only if it is escaped there.
    bookmarks.BookmarkText[9] = u" slot nine \\ kept "_s;
    bookmarks.BookmarkSection[9] = u"CLXXXIV"_s;
    bookmarks.BookmarkPage[9] = u"339"_s;
    bookmarks.BookmarkID[9] = u"1840"_s;
    return bookmarks;
}

// A colour as the file writes it, 0x00BBGGRR.
int bgr(const QColor &colour)
{
    // Red takes the lowest byte, the reverse of the usual RRGGBB. Pure blue gives 255 << 16 =
    // 16711680 and pure red gives 255. The shifts bind tighter than the bitwise or, so no brackets
    // are needed.
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

// A field as the file writes it: the font's flags as -1 or 0, colours as 0x00BBGGRR.
int field(const DisplaySettings &display, const QString &name)
{
    // Turns any numeric or yes/no field into an int, so that one table of rows can test them all.
    // The names are compared with their case, and FontName has no branch because it is not a
    // number.
    if (name == u"FontSize")
        return display.FontSize;
    if (name == u"FontBold")
        return display.FontBold ? -1 : 0;
    if (name == u"FontItalic")
        return display.FontItalic ? -1 : 0;
    if (name == u"ParagraphsPerPage")
        return display.ParagraphsPerPage;
    if (name == u"ForeColor")
        return bgr(display.ForeColor);
    if (name == u"BackColor")
        return bgr(display.BackColor);
    if (name == u"NoteHeight")
        return display.NoteHeight;
    // Unlike the font's flags this gives 1 for true, and the number is only for comparison: the
    // file itself holds the word True.
    if (name == u"ViewNote")
        return display.ViewNote ? 1 : 0;
    // Ends the test program, so a misspelt name in a row cannot pass as some value. It does not
    // return, which is why no return statement follows.
    qFatal("no such field");
}

} // namespace

class TestLoadSaveSettings : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreGivesTheDefaults();
    void savedSettingsReadBack();
    void differentlySpelledKeysStayOneEntry();
    void writtenFileHasEveryKeyInOrder();
    void corruptValueGivesTheDefault_data();
    void corruptValueGivesTheDefault();
    void valueAtTheEdgeOfItsRangeIsKept_data();
    void valueAtTheEdgeOfItsRangeIsKept();
    void handWrittenFileIsRead();
    void communityNameIsWrittenAlone();
    void failedSaveNamesTheFile();
    void bookmarksGroupOfABook_data();
    void bookmarksGroupOfABook();
    void eachBookKeepsItsOwnBookmarks();
};

void TestLoadSaveSettings::emptyStoreGivesTheDefaults()
{
    Fixture fixture;
    // Something other than the default in every output shows that the load sets each one.
    fixture.display = DisplaySettings{QString(), 0, true, true, 0, QColor(1, 2, 3), QColor(4, 5, 6), 0, false};
    fixture.communityName = u"left over"_s;
    fixture.bookmarks.BookmarkText[3] = u"left over"_s;

    fixture.load();

    QCOMPARE(fixture.display.FontName, u"Times New Roman"_s);
    QCOMPARE(fixture.display.FontSize, 12);
    QCOMPARE(fixture.display.FontBold, false);
    QCOMPARE(fixture.display.FontItalic, false);
    // All three bytes set, 0xFFFFFF, is white. The ground colour below is 0xFF0000 in the file's
    // byte order, which is blue.
    QCOMPARE(bgr(fixture.display.ForeColor), 16777215);
    QCOMPARE(bgr(fixture.display.BackColor), 16711680);
    QCOMPARE(fixture.display.ParagraphsPerPage, 3);
    QCOMPARE(fixture.display.NoteHeight, 500);
    QCOMPARE(fixture.display.ViewNote, true);
    // The blank at the end is part of the default, ready for a place name to follow.
    QCOMPARE(fixture.communityName, u"The Local Spiritual Assembly of the Zeranis of "_s);
    QCOMPARE(fixture.bookmarks, BookmarkTable{});
    // Loading from an empty store must leave the disk alone; the file appears only with a save.
    QVERIFY(!QFileInfo::exists(fixture.iniPath()));
}

void TestLoadSaveSettings::savedSettingsReadBack()
{
    Fixture fixture;
    // Joins a semicolon, quotes, a backslash and a final blank in one name, so the value needs
    // both quoting and escaping to come back equal.
    const QString name = u"The Local Spiritual Assembly of the Zeranis of Lakeside; \"North\" \\ "_s;
    const StoreResult saved = SaveSettings(fixture.store, unusualDisplay(), name, someBookmarks());
    // The second argument is evaluated only on failure, and then puts the store's own message in
    // the test output.
    QVERIFY2(saved.ok(), qPrintable(saved.message()));

    fixture.load();

    QCOMPARE(fixture.display, unusualDisplay());
    QCOMPARE(fixture.communityName, name);
    QCOMPARE(fixture.bookmarks, someBookmarks());
}

void TestLoadSaveSettings::differentlySpelledKeysStayOneEntry()
{
    Fixture fixture;
    // A file last written under the spellings that are read must not gain a second entry for each.
    QVERIFY(putFile(fixture.iniPath(), "[Settings]\nForecolor=255\nCommunityName=Old name\n"));
    // Saved twice on purpose: the first save meets the old spellings, the second meets the ones
    // just written. Neither may add a second entry for a key.
    QVERIFY(SaveSettings(fixture.store, unusualDisplay(), u"New name"_s, BookmarkTable{}));
    QVERIFY(SaveSettings(fixture.store, unusualDisplay(), u"New name"_s, BookmarkTable{}));

    const QByteArray bytes = contents(fixture.iniPath());
    QCOMPARE(linesStartingWith(bytes, "forecolor="), 1);
    QCOMPARE(linesStartingWith(bytes, "communityname="), 1);
    // One header, ten entries for the display settings and the community name, and four entries
    // for each of ten bookmark slots make 51 lines.
    QCOMPARE(entryLines(bytes).size(), 1 + 50);
    // The line feed in front ties the match to the start of a line, and the capitals show that the
    // old "Forecolor" was respelt. Red is 255 in the file's byte order.
    QVERIFY(bytes.contains("\nForeColor=255\n"));
    QVERIFY(bytes.contains("\nCommunityname=New name\n"));
}

void TestLoadSaveSettings::writtenFileHasEveryKeyInOrder()
{
    Fixture fixture;
    BookmarkTable bookmarks;
    bookmarks.BookmarkText[2] = u"Mercy"_s;
    // A bookmark's ID is kept as text, so a negative one is written as it stands.
    bookmarks.BookmarkID[2] = u"-4"_s;
    DisplaySettings display;
    display.FontBold = true;
    display.FontItalic = true;
    // Black gives 0, which has to be written like any other number and not be taken for an unset
    // colour.
    display.ForeColor = QColor(0, 0, 0);
    QVERIFY(SaveSettings(fixture.store, display, defaultCommunityName(), bookmarks));

    QList<QByteArray> expected{
        "[Settings]",
        "ForeColor=0",
        "BackColor=16711680",
        "FontName=Times New Roman",
        "FontSize=12",
        "FontBold=-1",
        "FontItalic=-1",
        "ParagraphsPerPage=3",
        "NoteHeight=500",
        "ViewNote=True",
        "Communityname=\"The Local Spiritual Assembly of the Zeranis of \"",
    };
    // Empty slots are written too, as keys with nothing after the equals sign. Slot 2 alone has
    // values, giving "BookMarkText2=Mercy" and "BookMarkID2=-4" among the forty lines.
    for (int slot = 0; slot < 10; ++slot) {
        const QByteArray n = QByteArray::number(slot);
        expected << "BookMarkText" + n + (slot == 2 ? "=Mercy" : "=") << "BookMarkSection" + n + "="
                 << "BookMarkPage" + n + "=" << "BookMarkID" + n + (slot == 2 ? "=-4" : "=");
    }
    // Compares the complete list, so a missing, extra, misplaced or differently spelt entry fails
    // the test.
    QCOMPARE(entryLines(contents(fixture.iniPath())), expected);
    QCOMPARE(expected.size(), 1 + 10 + 40);
}

// One bad line per row. The rows lie just outside what is accepted, such as 501 for a font size
// that may reach 500, or are not of the right kind at all.
void TestLoadSaveSettings::corruptValueGivesTheDefault_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("font size not a number") << QByteArray("FontSize=big");
    QTest::newRow("font size zero") << QByteArray("FontSize=0");
    QTest::newRow("font size too large") << QByteArray("FontSize=501");
    QTest::newRow("font size negative") << QByteArray("FontSize=-12");
    QTest::newRow("font size with a fraction") << QByteArray("FontSize=12.5");
    QTest::newRow("font size empty") << QByteArray("FontSize=");
    QTest::newRow("bold beyond 16 bits") << QByteArray("FontBold=32768");
    // The font's flags are numbers in the file, so the word True is refused here although ViewNote
    // accepts it. As the default is also false, the row shows that the word does not turn bold on.
    QTest::newRow("bold a word") << QByteArray("FontBold=True");
    QTest::newRow("italic beyond 16 bits") << QByteArray("FontItalic=-32769");
    QTest::newRow("sections zero") << QByteArray("ParagraphsPerPage=0");
    QTest::newRow("sections eleven") << QByteArray("ParagraphsPerPage=11");
    QTest::newRow("sections in words") << QByteArray("ParagraphsPerPage=three");
    QTest::newRow("text colour negative") << QByteArray("Forecolor=-1");
    // 16777215 is the largest colour of three bytes, so this is the first number past the range.
    QTest::newRow("text colour past white") << QByteArray("Forecolor=16777216");
    QTest::newRow("text colour a system colour") << QByteArray("ForeColor=-2147483640");
    // Too large for a 32-bit integer: cut down to 32 bits it might look like some other number, so
    // it has to be refused as a whole.
    QTest::newRow("text colour beyond 32 bits") << QByteArray("ForeColor=99999999999");
    QTest::newRow("text colour in hex") << QByteArray("ForeColor=&HFFFFFF");
    QTest::newRow("ground colour a name") << QByteArray("BackColor=blue");
    QTest::newRow("ground colour C hex") << QByteArray("BackColor=0xFF0000");
    QTest::newRow("note height beyond 16 bits") << QByteArray("NoteHeight=40000");
    QTest::newRow("note height empty") << QByteArray("NoteHeight=");
    QTest::newRow("view note a word") << QByteArray("ViewNote=maybe");
    QTest::newRow("view note empty") << QByteArray("ViewNote=");
    // The quotes keep the three blanks through the parsing of the file, so it is the check on the
    // name itself that must refuse them.
    QTest::newRow("font name blank") << QByteArray("FontName=\"   \"");
    QTest::newRow("font name empty") << QByteArray("FontName=");
}

void TestLoadSaveSettings::corruptValueGivesTheDefault()
{
    QFETCH(QByteArray, line);
    Fixture fixture;
    QVERIFY(putFile(fixture.iniPath(), "[Settings]\n" + line + "\n"));

    fixture.load();

    // The file holds a single entry, so the whole struct must equal the defaults: the bad value is
    // replaced, and no other field is disturbed.
    QCOMPARE(fixture.display, DisplaySettings{});
}

void TestLoadSaveSettings::valueAtTheEdgeOfItsRangeIsKept_data()
{
    QTest::addColumn<QByteArray>("line");
    // Names the field that field() is to look up. It may differ in case from the key in the line,
    // as in the rows with "Forecolor".
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("smallest font") << QByteArray("FontSize=1") << u"FontSize"_s << 1;
    QTest::newRow("largest font") << QByteArray("FontSize=500") << u"FontSize"_s << 500;
    // The quotes carry the blanks past the file parser, so the number reader itself has to accept
    // blanks around the digits.
    QTest::newRow("font size with blanks") << QByteArray("FontSize=\" 14 \"") << u"FontSize"_s << 14;
    // Any number but 0 means bold. The expected -1 comes from field(), which gives -1 for true
    // whatever number the file held.
    QTest::newRow("bold as any non-zero") << QByteArray("FontBold=1") << u"FontBold"_s << -1;
    QTest::newRow("italic at the 16-bit floor") << QByteArray("FontItalic=-32768") << u"FontItalic"_s << -1;
    QTest::newRow("not bold") << QByteArray("FontBold=0") << u"FontBold"_s << 0;
    QTest::newRow("one section") << QByteArray("ParagraphsPerPage=1") << u"ParagraphsPerPage"_s << 1;
    QTest::newRow("ten sections") << QByteArray("ParagraphsPerPage=10") << u"ParagraphsPerPage"_s << 10;
    QTest::newRow("black text") << QByteArray("Forecolor=0") << u"ForeColor"_s << 0;
    QTest::newRow("white ground") << QByteArray("BackColor=16777215") << u"BackColor"_s << 16777215;
    QTest::newRow("note height at the 16-bit top") << QByteArray("NoteHeight=32767") << u"NoteHeight"_s << 32767;
    QTest::newRow("note hidden") << QByteArray("ViewNote=False") << u"ViewNote"_s << 0;
    QTest::newRow("note hidden in capitals") << QByteArray("ViewNote=FALSE") << u"ViewNote"_s << 0;
    QTest::newRow("note shown in small letters") << QByteArray("ViewNote=true") << u"ViewNote"_s << 1;
    QTest::newRow("note hidden by zero") << QByteArray("ViewNote=0") << u"ViewNote"_s << 0;
    QTest::newRow("note hidden by zero point zero") << QByteArray("ViewNote=0.0") << u"ViewNote"_s << 0;
    QTest::newRow("note shown by minus one") << QByteArray("ViewNote=-1") << u"ViewNote"_s << 1;
    // 0.5 must not be cut to a whole number before the test for zero, or it would become 0 and
    // hide the note.
    QTest::newRow("note shown by a fraction") << QByteArray("ViewNote=0.5") << u"ViewNote"_s << 1;
}

void TestLoadSaveSettings::valueAtTheEdgeOfItsRangeIsKept()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(int, value);
    Fixture fixture;
    QVERIFY(putFile(fixture.iniPath(), "[Settings]\n" + line + "\n"));

    fixture.load();

    // The leading colons reach the helper function, because the QString fetched above has the same
    // name and hides it.
    QCOMPARE(::field(fixture.display, field), value);
}

void TestLoadSaveSettings::handWrittenFileIsRead()
{
    Fixture fixture;
    // The size 99 under [Window] is a decoy: only the group [SETTINGS], matched without regard to
    // case, may supply values. The other keys vary in case, blanks, quotes and a comment at the
    // end.
    QVERIFY(putFile(fixture.iniPath(), "; kept by the reader\r\n"
                                       "[Window]\r\n"
                                       "FontSize=99\r\n"
                                       "[SETTINGS]\r\n"
                                       "FONTNAME=Garamond\r\n"
                                       "fontsize = 20 ; easier on the eyes\r\n"
                                       "viewnote=false\r\n"
                                       "COMMUNITYNAME=\"The Assembly of Lakeside \"\r\n"
                                       "bookmarktext4=Hope\r\n"
                                       "BOOKMARKID4=120\r\n"));

    fixture.load();

    QCOMPARE(fixture.display.FontName, u"Garamond"_s);
    QCOMPARE(fixture.display.FontSize, 20);
    QCOMPARE(fixture.display.ViewNote, false);
    QCOMPARE(fixture.communityName, u"The Assembly of Lakeside "_s);
    QCOMPARE(fixture.bookmarks.BookmarkText[4], u"Hope"_s);
    QCOMPARE(fixture.bookmarks.BookmarkID[4], u"120"_s);

    QVERIFY(SaveSettings(fixture.store, fixture.display, fixture.communityName, fixture.bookmarks));
    const QByteArray bytes = contents(fixture.iniPath());
    // A save leaves the comment, the foreign group and the header's spelling as they were. The
    // FONTNAME entry keeps its place but takes the spelling that the program writes.
    QVERIFY(bytes.startsWith("; kept by the reader\r\n[Window]\r\nFontSize=99\r\n[SETTINGS]\r\nFontName=Garamond\r\n"));
    // Equal counts mean that each line feed has a CR before it, so the entries added by the save
    // follow the file's own line ends.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    QCOMPARE(linesStartingWith(bytes, "fontsize="), 2); // one in [Window], one in [SETTINGS]
    QCOMPARE(linesStartingWith(bytes, "bookmarktext4="), 1);
}

void TestLoadSaveSettings::communityNameIsWrittenAlone()
{
    Fixture fixture;
    // Fills the file with values away from their defaults first, so that a later write which reset
    // the display settings or the bookmarks would be noticed.
    QVERIFY(SaveSettings(fixture.store, unusualDisplay(), defaultCommunityName(), someBookmarks()));

    QVERIFY(SaveCommunityName(fixture.store, u"The Local Spiritual Assembly of the Zeranis of Lakeside"_s));
    fixture.load();

    QCOMPARE(fixture.communityName, u"The Local Spiritual Assembly of the Zeranis of Lakeside"_s);
    QCOMPARE(fixture.display, unusualDisplay());
    QCOMPARE(fixture.bookmarks, someBookmarks());
    // The new name has to replace the old entry; a second one might go unnoticed by the load
    // above.
    QCOMPARE(linesStartingWith(contents(fixture.iniPath()), "Communityname="), 1);
}

void TestLoadSaveSettings::failedSaveNamesTheFile()
{
    Fixture fixture;
    // A plain file now has the name that the settings folder needs, so the folder cannot be
    // created and the save has to fail.
    QVERIFY(putFile(fixture.dir.filePath(u"velluna"_s), "in the way"));

    const StoreResult result = SaveSettings(fixture.store, DisplaySettings{}, defaultCommunityName(), BookmarkTable{});

    QVERIFY(!result.ok());
    // The message must give the full path with the platform's own separators, so the expected path
    // is converted before the search.
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(fixture.iniPath())), qPrintable(result.message()));
    // The failed save must not remove or overwrite what stood in its way.
    QCOMPARE(contents(fixture.dir.filePath(u"velluna"_s)), QByteArray("in the way"));
}

void TestLoadSaveSettings::bookmarksGroupOfABook_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("group");
    // An empty path stands for the default book, whose bookmarks share the group of the display
    // settings.
    QTest::newRow("the default book") << QString() << u"Settings"_s;
    // Small letters, digits, slashes, the hyphen and the dot stay readable; only the prefix "Book
    // " is added.
    QTest::newRow("a plain path") << u"/home/ann/books/kjv-1.mdb"_s << u"Book /home/ann/books/kjv-1.mdb"_s;
    // Capitals are written as their byte in hex: A is 41, so "Ann" becomes "%41nn". Without this,
    // paths that differ only in case would fall into one group, since group names match without
    // case.
    QTest::newRow("capitals, which the file's names do not tell apart")
        << u"/home/Ann/KJV.mdb"_s << u"Book /home/%41nn/%4B%4A%56.mdb"_s;
    // A closing bracket would end the header early, so it must be escaped: it becomes %5D, the
    // blank %20, the equals sign %3D and the semicolon %3B.
    QTest::newRow("blanks, brackets, equals, a semicolon")
        << u"/tmp/my book] =x;.mdb"_s << u"Book /tmp/my%20book%5D%20%3Dx%3B.mdb"_s;
    // The escapes work on UTF-8 bytes, not on characters: é is the two bytes C3 A9 and so takes
    // two escapes.
    QTest::newRow("letters beyond ASCII") << u"/tmp/\u00e9t\u00e9.mdb"_s << u"Book /tmp/%C3%A9t%C3%A9.mdb"_s;
    // The percent sign introduces the escapes, so it is escaped itself. Otherwise a path that
    // really contains "%41" could give the same group as one with a capital A.
    QTest::newRow("a percent sign") << u"/tmp/100%.mdb"_s << u"Book /tmp/100%25.mdb"_s;
}

void TestLoadSaveSettings::bookmarksGroupOfABook()
{
    QFETCH(QString, path);
    QFETCH(QString, group);
    QCOMPARE(bookmarksGroupFor(path), group);

    // The group is a name the settings file writes and reads back as itself.
    Fixture fixture;
    BookmarkTable marks;
    marks.BookmarkText[0] = u"Here"_s;
    marks.BookmarkID[0] = u"7"_s;
    QVERIFY(SaveSettings(fixture.store, DisplaySettings{}, defaultCommunityName(), marks, group));
    BookmarkTable read;
    // Reads through the same store but into a separate, empty table, so equality shows that both
    // texts came back from the named group.
    LoadBookmarks(fixture.store, group, read);
    QCOMPARE(read, marks);
}

// A book named on the command line never shows the default book's bookmarks, nor changes them; and two
// paths that differ only in letter case are two books.
void TestLoadSaveSettings::eachBookKeepsItsOwnBookmarks()
{
    Fixture fixture;
    QVERIFY(SaveSettings(fixture.store, unusualDisplay(), defaultCommunityName(), someBookmarks()));
    // Taken before any other book is saved, as the record of what the default book's group must
    // still contain at the end.
    const QList<QByteArray> before = entryLines(contents(fixture.iniPath()));

    BookmarkTable kjv;
    kjv.BookmarkText[0] = u"In the beginning"_s;
    kjv.BookmarkSection[0] = u"Genesis 1"_s;
    kjv.BookmarkPage[0] = u"1"_s;
    kjv.BookmarkID[0] = u"1"_s;
    // Differs from kjv in one text only, enough to show if the two books' groups were mixed up.
    BookmarkTable other = kjv;
    other.BookmarkText[0] = u"Another book"_s;
    const QString kjvGroup = bookmarksGroupFor(u"/books/kjv.mdb"_s);
    const QString otherGroup = bookmarksGroupFor(u"/books/KJV.mdb"_s);
    DisplaySettings display = unusualDisplay();
    // A change made while another book is open, to show that the font size goes to [Settings] and
    // not to the book's group.
    display.FontSize = 17;
    QVERIFY(SaveSettings(fixture.store, display, defaultCommunityName(), kjv, kjvGroup));
    QVERIFY(SaveSettings(fixture.store, display, defaultCommunityName(), other, otherGroup));

    // The display settings are the reader's, whatever the book; the bookmarks are each book's own.
    fixture.load();
    QCOMPARE(fixture.display, display);
    QCOMPARE(fixture.bookmarks, someBookmarks());
    BookmarkTable read;
    LoadBookmarks(fixture.store, kjvGroup, read);
    QCOMPARE(read, kjv);
    LoadBookmarks(fixture.store, otherGroup, read);
    QCOMPARE(read, other);
    // The table still holds the other book's bookmarks here. A book without a group in the file
    // must clear them, not leave them standing.
    LoadBookmarks(fixture.store, bookmarksGroupFor(u"/books/never.mdb"_s), read);
    QCOMPARE(read, BookmarkTable{});

    // [Settings] is as the default book wrote it but for the font size, and comes first; the books follow.
    QList<QByteArray> expected = before;
    // Only the font size line changes, from 30 to 17, and in its old place. The ten bookmark slots
    // of the default book are among the lines that must stay the same.
    expected.replace(expected.indexOf("FontSize=30"), "FontSize=17");
    const QList<QByteArray> after = entryLines(contents(fixture.iniPath()));
    QCOMPARE(after.mid(0, before.size()), expected);
    // The search starts after the lines of [Settings], so it shows that the book's header was
    // added behind them.
    QVERIFY(after.mid(before.size()).contains("[" + kjvGroup.toUtf8() + "]"));
    QVERIFY(after.mid(before.size()).contains("[" + otherGroup.toUtf8() + "]"));
}

QTEST_GUILESS_MAIN(TestLoadSaveSettings)
#include "test_loadsavesettings.moc"
