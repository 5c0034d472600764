/*
 * Tests a settings store that keeps one INI file per application, by comparing what its reads,
 * writes and messages give with the exact bytes on disk. Most tests build a store on a fresh
 * temporary folder, plant a file or an obstacle with the helpers, call the store, then look at the
 * disk without going through it. Data functions supply rows, and a test runs once per row on a
 * folder of its own. The helpers report failure through their return value, so the calling test
 * has to check it. The cases run from spelling and layout, through failed writes and paths that
 * hold no regular file, to rereading and the default folder.
 */
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDateTime>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// TempStore::iniPath() and several data rows spell this name out rather than use the constant, so
// a change here has to be made there too.
const QString app = u"velluna"_s;
const QString section = u"Settings"_s;

// A file that cannot be opened gives a marker instead of empty bytes, so a missing file never
// compares equal to an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Creates the parent folders first and replaces whatever the file held, since WriteOnly alone
// truncates. A parent that cannot be made shows up as a failed open, and so as false.
bool putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What stands at a path, in enough detail that any write to it, or any replacement of it, shows.
QString whatStandsAt(const QString &path)
{
    // lstat looks at the link itself, where stat would follow it and describe the target; a link
    // swapped for a regular file would then go unnoticed.
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return u"nothing"_s;
    if (S_ISLNK(info.st_mode))
        return u"a link to "_s + QFileInfo(path).symLinkTarget();
    // Has to come before the last return, which opens the path: opening a pipe for reading waits
    // until something opens the other end.
    if (S_ISFIFO(info.st_mode))
        return u"a pipe of %1 bytes"_s.arg(info.st_size);
    // Hidden and System are listed as well, so that a leftover dot file or a broken link inside
    // the folder changes the answer.
    if (S_ISDIR(info.st_mode))
        return u"a folder holding [%1]"_s.arg(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u','));
    return u"a file holding "_s + QString::fromLatin1(contents(path).toHex());
}

// Puts something that is no regular file at the path: a pipe, a folder, a link to nothing, a link to a
// device, or a link that leads back to itself.
bool putNonFile(const QString &kind, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == u"pipe")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == u"folder")
        return QDir().mkpath(path);
    if (kind == u"dangling")
        return QFile::link(QFileInfo(path).absolutePath() + u"/gone.ini"_s, path);
    // Reading the null device gives end of file at once, so a store that did not check the type
    // would take it for an empty settings file.
    if (kind == u"device")
        return QFile::link(u"/dev/null"_s, path);
    // Target and link name are the same path, so following it never arrives and the system reports
    // an error.
    if (kind == u"loop")
        return QFile::link(path, path);
    // An unknown kind fails, so a mistyped data row stops at the caller's QVERIFY instead of
    // testing an empty path.
    return false;
}

// A store in a fresh folder of its own.
struct TempStore
{
    // Has to stay declared before the store: members are initialised in order of declaration, and
    // the store is built from this folder's path. The folder is deleted with the struct, after the
    // store is gone.
    QTemporaryDir dir;
    SettingsStore store{dir.path()};
    // Written out by hand rather than taken from the store's location(), so the tests hold the
    // store to this layout instead of to its own answer.
    QString iniPath() const { return dir.path() + u"/velluna/velluna.ini"_s; }
};

// Restores an environment variable when the test ends, however it ends.
class EnvironmentGuard
{
public:
    // Being set is recorded apart from the value, because qgetenv gives an empty array both for an
    // unset variable and for an empty one. Only the pointer to the name is kept, so the name must
    // outlive the guard, as a literal does.
    explicit EnvironmentGuard(const char *name)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
    }
    ~EnvironmentGuard()
    {
        if (m_wasSet)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly over a later change.
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_value;
};

} // namespace

// Qt Test runs the private slots as tests, in order of declaration. A slot whose name ends in
// _data is not a test itself: it fills the table for the slot of the same name without the ending,
// and the two names must stay in step or the rows are lost.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void fileIsNamedAfterTheApplication();
    void missingValuesGiveTheFallback_data();
    void missingValuesGiveTheFallback();
    void writtenValueReadsBackUnderAnySpelling();
    void writeReplacesUnderAnySpelling();
    void writeAllKeepsItsOrderInOneFile();
    void handWrittenFileKeepsItsOtherContent();
    void failedWriteNamesTheFileAndChangesNothing_data();
    void failedWriteNamesTheFileAndChangesNothing();
    void writeCutShortLeavesTheOldFile();
    void namesThatCannotBeStoredAreRefused();
    void pathThatIsNoFileIsLeftAlone_data();
    void pathThatIsNoFileIsLeftAlone();
    void fileOrNothingIsNotSetAside_data();
    void fileOrNothingIsNotSetAside();
    void aFileChangedByAnotherProgramIsReadAgain_data();
    void aFileChangedByAnotherProgramIsReadAgain();
    void aPassLooksAtTheFileOnce_data();
    void aPassLooksAtTheFileOnce();
    void defaultFolderFollowsXdg_data();
    void defaultFolderFollowsXdg();
};

void TestSettingsStore::fileIsNamedAfterTheApplication()
{
    const SettingsStore store(u"/home/reader/.config"_s);
    QCOMPARE(store.location(app), u"/home/reader/.config/velluna/velluna.ini"_s);
    QCOMPARE(store.location(u"other"_s), u"/home/reader/.config/other/other.ini"_s);
}

void TestSettingsStore::missingValuesGiveTheFallback_data()
{
    QTest::addColumn<QString>("path"); // relative to the store's folder; empty for nothing at all
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("pathIsFolder");
    QTest::newRow("no folder") << QString() << QByteArray() << false;
    QTest::newRow("empty file") << u"velluna/velluna.ini"_s << QByteArray() << false;
    // The key is there but under another section, so a search that ignored sections would give
    // Arial.
    QTest::newRow("other section") << u"velluna/velluna.ini"_s << QByteArray("[Window]\nFontName=Arial\n") << false;
    QTest::newRow("other key") << u"velluna/velluna.ini"_s << QByteArray("[Settings]\nFontSize=9\n") << false;
    QTest::newRow("key as a comment") << u"velluna/velluna.ini"_s << QByteArray("[Settings]\n;FontName=Arial\n")
                                      << false;
    // The application's folder name is taken by a file, so velluna/velluna.ini cannot exist. The
    // bytes hold a matching key to show that this file is not read in its place.
    QTest::newRow("folder is a file") << u"velluna"_s << QByteArray("[Settings]\nFontName=Arial\n") << false;
    QTest::newRow("file is a folder") << u"velluna/velluna.ini"_s << QByteArray() << true;
}

void TestSettingsStore::missingValuesGiveTheFallback()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, pathIsFolder);
    TempStore temp;
    const QString full = temp.dir.filePath(path);
    if (pathIsFolder)
        QVERIFY(QDir().mkpath(full));
    else if (!path.isEmpty())
        QVERIFY(putFile(full, bytes));

    // The fallback differs from the Arial in the rows, so a value picked up from the wrong place
    // cannot pass for it.
    QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"Times New Roman"_s), u"Times New Roman"_s);
}

void TestSettingsStore::writtenValueReadsBackUnderAnySpelling()
{
    TempStore temp;
    // The blank at the end matters: an unquoted INI value would commonly lose it on reading, which
    // is why the bytes expected below have quotes.
    const QString name = u"The Local Spiritual Assembly of the Zeranis of "_s;
    QVERIFY(temp.store.write(app, section, u"Communityname"_s, name));

    QCOMPARE(contents(temp.iniPath()),
             QByteArray("[Settings]\nCommunityname=\"The Local Spiritual Assembly of the Zeranis of \"\n"));
    QCOMPARE(temp.store.read(app, section, u"CommunityName"_s, QString()), name);
    QCOMPARE(temp.store.read(app, u"SETTINGS"_s, u"COMMUNITYNAME"_s, QString()), name);
    // The same section and key under another application name give the fallback, since that name
    // leads to a different file.
    QCOMPARE(temp.store.read(u"other"_s, section, u"CommunityName"_s, u"none"_s), u"none"_s);
}

void TestSettingsStore::writeReplacesUnderAnySpelling()
{
    TempStore temp;
    QVERIFY(temp.store.write(app, section, u"Forecolor"_s, u"1"_s));
    QVERIFY(temp.store.write(app, section, u"ForeColor"_s, u"2"_s));

    // One line remains, not two: the second write finds Forecolor despite the capital C, replaces
    // its value and takes over the new spelling.
    QCOMPARE(contents(temp.iniPath()), QByteArray("[Settings]\nForeColor=2\n"));
    QCOMPARE(temp.store.read(app, section, u"forecolor"_s, QString()), u"2"_s);
}

void TestSettingsStore::writeAllKeepsItsOrderInOneFile()
{
    TempStore temp;
    QVERIFY(temp.store.write(app, section, u"Second"_s, u"old"_s));
    const StoreResult result = temp.store.writeAll(app, section,
                                                   {{u"First"_s, u"1"_s}, {u"second"_s, u"2"_s}, {u"Third"_s, u"3"_s}});
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // The existing key keeps its place at the top and takes the spelling and value of the batch,
    // so Second=old becomes second=2. The keys that are new, First and Third, follow in the order
    // they were given.
    QCOMPARE(contents(temp.iniPath()), QByteArray("[Settings]\nsecond=2\nFirst=1\nThird=3\n"));
    // Hidden files are listed too, so a temporary or lock file left beside the settings would fail
    // the test.
    QCOMPARE(QDir(temp.dir.filePath(app)).entryList(QDir::Files | QDir::Hidden), QStringList{u"velluna.ini"_s});
}

void TestSettingsStore::handWrittenFileKeepsItsOtherContent()
{
    TempStore temp;
    // ForeColor stands in two sections with different values, and the section wanted comes second,
    // so taking the first match in the file would give 1 instead of 255.
    QVERIFY(putFile(temp.iniPath(), "; my settings\r\n"
                                    "[Window]\r\n"
                                    "ForeColor=1\r\n"
                                    "\r\n"
                                    "[settings]\r\n"
                                    "FORECOLOR=255\r\n"
                                    "fontname = Garamond ; my favourite\r\n"));

    QCOMPARE(temp.store.read(app, section, u"ForeColor"_s, QString()), u"255"_s);
    // Blanks around the equals sign and the comment after the semicolon are not part of the value.
    QCOMPARE(temp.store.read(app, section, u"FontName"_s, QString()), u"Garamond"_s);
    QCOMPARE(temp.store.read(app, u"window"_s, u"forecolor"_s, QString()), u"1"_s);

    QVERIFY(temp.store.writeAll(app, section, {{u"ForeColor"_s, u"65280"_s}, {u"FontSize"_s, u"14"_s}}));
    // Only two lines differ from the original: the ForeColor line of the right section, and
    // FontSize added at that section's end. The new line ends in CR LF like the rest, the header
    // stays in lower case, and the untouched fontname line keeps its blanks and its comment.
    QCOMPARE(contents(temp.iniPath()), QByteArray("; my settings\r\n"
                                                  "[Window]\r\n"
                                                  "ForeColor=1\r\n"
                                                  "\r\n"
                                                  "[settings]\r\n"
                                                  "ForeColor=65280\r\n"
                                                  "fontname = Garamond ; my favourite\r\n"
                                                  "FontSize=14\r\n"));
}

void TestSettingsStore::failedWriteNamesTheFileAndChangesNothing_data()
{
    QTest::addColumn<QString>("folder"); // the store's folder, relative to the temporary one
    QTest::addColumn<QString>("blocker"); // what is in the way, relative to the temporary one
    QTest::addColumn<bool>("blockerIsFolder");
    // The obstacles are files and folders in the way, not missing permissions, because root passes
    // over permission bits and such a write would then succeed.
    QTest::newRow("application folder is a file") << u"config"_s << u"config/velluna"_s << false;
    QTest::newRow("folder path runs through a file") << u"plain.txt/config"_s << u"plain.txt"_s << false;
    QTest::newRow("settings file is a folder") << u"config"_s << u"config/velluna/velluna.ini"_s << true;
}

void TestSettingsStore::failedWriteNamesTheFileAndChangesNothing()
{
    QFETCH(QString, folder);
    QFETCH(QString, blocker);
    QFETCH(bool, blockerIsFolder);
    // TempStore does not fit here, since the store's folder lies below the temporary one and in
    // one row cannot even be created.
    QTemporaryDir dir;
    const QByteArray blockerBytes("[Settings]\nFontName=Arial\n");
    const QString blockerPath = dir.filePath(blocker);
    if (blockerIsFolder)
        QVERIFY(QDir().mkpath(blockerPath));
    else
        QVERIFY(putFile(blockerPath, blockerBytes));
    SettingsStore store(dir.filePath(folder));

    const StoreResult result = store.write(app, section, u"FontName"_s, u"Garamond"_s);

    QVERIFY(!result.ok());
    // The message must show the full path in the platform's own notation, so the user can find
    // what is in the way.
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(store.location(app))), qPrintable(result.message()));
    if (blockerIsFolder) {
        QVERIFY(QFileInfo(blockerPath).isDir());
        // Checks that nothing, hidden files included, was written inside the folder that stands
        // where the file should be.
        QVERIFY(QDir(blockerPath).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    } else {
        QCOMPARE(contents(blockerPath), blockerBytes);
    }
}

void TestSettingsStore::writeCutShortLeavesTheOldFile()
{
    TempStore temp;
    QVERIFY(temp.store.write(app, section, u"FontName"_s, u"Arial"_s));
    const QByteArray before = contents(temp.iniPath());

    // A file size limit makes the write fail halfway, as a full disk would; root is not exempt.
    rlimit original{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit limited = original;
    // The old file is 26 bytes, 11 for the header line and 15 for FontName=Arial, so the limit is
    // 90 bytes. The old content would fit, but the batch with its 8192 letters cannot. Only the
    // soft limit is lowered, which is what allows it to be raised again without privileges.
    limited.rlim_cur = rlim_t(before.size() + 64);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error the store can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const StoreResult result = temp.store.writeAll(
        app, section, {{u"FontName"_s, u"Garamond"_s}, {u"BookMarkText0"_s, QString(8192, u'x')}});
    // The limit covers the whole process, so it is lifted before the result is checked: a failing
    // check returns from the function at once, and later tests would go on under the limit.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &original), 0);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(temp.iniPath())), qPrintable(result.message()));
    QCOMPARE(contents(temp.iniPath()), before);
    // The half-written data must not stay behind under another name either.
    QCOMPARE(QDir(temp.dir.filePath(app)).entryList(QDir::Files | QDir::Hidden), QStringList{u"velluna.ini"_s});
}

void TestSettingsStore::namesThatCannotBeStoredAreRefused()
{
    TempStore temp;
    QVERIFY(temp.store.write(app, section, u"FontName"_s, u"Arial"_s));
    const QByteArray before = contents(temp.iniPath());

    // The first pair is fine and the second is not, as its equals sign would end the key early.
    // The whole batch is refused, so FontSize must not reach the file on its own.
    QVERIFY(!temp.store.writeAll(app, section, {{u"FontSize"_s, u"14"_s}, {u"Font=Size"_s, u"14"_s}}).ok());
    // A closing bracket would end the section header early, and the name could not be read back.
    QVERIFY(!temp.store.write(app, u"Set]tings"_s, u"FontSize"_s, u"14"_s).ok());
    QCOMPARE(contents(temp.iniPath()), before);
}

void TestSettingsStore::pathThatIsNoFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("a named pipe") << u"pipe"_s << u"a named pipe"_s;
    QTest::newRow("a folder") << u"folder"_s << u"a folder"_s;
    QTest::newRow("a link to nothing") << u"dangling"_s << u"a link that leads to no file"_s;
    // The message names what the link leads to, not the link; only a link that leads nowhere is
    // called a link.
    QTest::newRow("a link to a device") << u"device"_s << u"a device"_s;
    QTest::newRow("a link to itself") << u"loop"_s << u"a link that leads to no file"_s;
}

// Never opened (a pipe would hold the read until something wrote to it, so a fault shows as the time-out),
// never replaced; once set aside, saving keeps nothing and says nothing, since the reader was told.
void TestSettingsStore::pathThatIsNoFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    TempStore temp;
    QVERIFY(putNonFile(kind, temp.iniPath()));
    const QString before = whatStandsAt(temp.iniPath());
    const QString shownPath = QDir::toNativeSeparators(temp.iniPath());

    QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"Times New Roman"_s), u"Times New Roman"_s);
    const StoreResult refused = temp.store.writeAll(app, section, {{u"FontName"_s, u"Garamond"_s}});
    QVERIFY(!refused.ok());
    // Compared in full, while the message for reading is compared only at its start, because a
    // sentence about saving follows it there.
    QCOMPARE(refused.message(), u"The settings could not be saved to %1: it is %2, not a file."_s.arg(shownPath, said));
    QCOMPARE(whatStandsAt(temp.iniPath()), before);

    // Order matters from here on: the same writeAll that was refused above succeeds once the path
    // has been set aside.
    const StoreResult setAside = temp.store.setAsideUnlessFile(app);
    QVERIFY(!setAside.ok());
    QVERIFY2(setAside.message().startsWith(u"The settings could not be read from %1: it is %2, not a file."_s.arg(shownPath, said)),
             qPrintable(setAside.message()));
    QVERIFY2(setAside.message().contains(u"will not be saved there"_s), qPrintable(setAside.message()));
    QVERIFY(temp.store.writeAll(app, section, {{u"FontName"_s, u"Garamond"_s}}).ok());
    QVERIFY(temp.store.write(app, section, u"Communityname"_s, u"Kept"_s).ok());
    // The writes reported success, yet the read still gives the fallback, so the values are not
    // held in memory either.
    QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"Times New Roman"_s), u"Times New Roman"_s);
    QCOMPARE(whatStandsAt(temp.iniPath()), before);
    // The folder holds just the original entry, so the dropped writes did not go to a file next to
    // it.
    QCOMPARE(whatStandsAt(temp.dir.filePath(app)), u"a folder holding [velluna.ini]"_s);
    // Only that application's path is set aside.
    QVERIFY(temp.store.write(u"other"_s, section, u"FontName"_s, u"Garamond"_s).ok());
    QCOMPARE(temp.store.read(u"other"_s, section, u"FontName"_s, QString()), u"Garamond"_s);
}

void TestSettingsStore::fileOrNothingIsNotSetAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("nothing there") << u"nothing"_s;
    QTest::newRow("a file") << u"file"_s;
    QTest::newRow("a link to a file") << u"link"_s;
    QTest::newRow("no folder for it either") << u"no folder"_s;
}

void TestSettingsStore::fileOrNothingIsNotSetAside()
{
    QFETCH(QString, kind);
    TempStore temp;
    const QByteArray bytes("[Settings]\nFontName=Arial\n");
    // The rows for nothing and for no folder differ only here. In the latter, the write further
    // down has to create the application's folder itself.
    if (kind != u"no folder")
        QVERIFY(QDir().mkpath(temp.dir.filePath(app)));
    if (kind == u"file")
        QVERIFY(putFile(temp.iniPath(), bytes));
    if (kind == u"link") {
        // The real file lies outside the application's folder, so the settings path holds only a
        // link. A link that ends at a regular file counts as a file.
        QVERIFY(putFile(temp.dir.filePath(u"kept.ini"_s), bytes));
        QVERIFY(QFile::link(temp.dir.filePath(u"kept.ini"_s), temp.iniPath()));
    }

    const StoreResult checked = temp.store.setAsideUnlessFile(app);
    QVERIFY2(checked.ok(), qPrintable(checked.message()));
    QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"none"_s), kind == u"file" || kind == u"link" ? u"Arial"_s : u"none"_s);
    // Success alone would not prove much, as writes to a path set aside succeed too; reading the
    // value back shows that it was kept.
    QVERIFY(temp.store.write(app, section, u"FontSize"_s, u"14"_s).ok());
    QCOMPARE(temp.store.read(app, section, u"FontSize"_s, QString()), u"14"_s);
}

// The store keeps the file it read, so that reading every key opens it once; what another program writes
// meanwhile is read, however it writes it.
void TestSettingsStore::aFileChangedByAnotherProgramIsReadAgain_data()
{
    QTest::addColumn<bool>("inPlace"); // written over where it stands, or a new file renamed into place
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("rewritten in place, longer") << true << QByteArray("[Settings]\r\nFontName=Garamond Premier\r\n");
    // Palatino has eight letters like Garamond, so the file's size does not give the change away.
    QTest::newRow("rewritten in place, as long") << true << QByteArray("[Settings]\r\nFontName=Palatino\r\n");
    QTest::newRow("renamed into place, as long") << false << QByteArray("[Settings]\r\nFontName=Palatino\r\n");
    QTest::newRow("removed") << false << QByteArray();
}

void TestSettingsStore::aFileChangedByAnotherProgramIsReadAgain()
{
    QFETCH(bool, inPlace);
    QFETCH(QByteArray, after);
    TempStore temp;
    QVERIFY(putFile(temp.iniPath(), "[Settings]\r\nFontName=Garamond\r\n"));
    // These two reads make the store load the file before it changes; without them the last read
    // would be its first and would prove nothing.
    QCOMPARE(temp.store.read(app, section, u"FontName"_s, QString()), u"Garamond"_s);
    QCOMPARE(temp.store.read(app, section, u"FontSize"_s, u"12"_s), u"12"_s);

    // A second later, as a file system with coarse times would tell a change apart.
    const QDateTime later = QFileInfo(temp.iniPath()).lastModified().addSecs(1);
    // Empty bytes stand for removal, so this is tested first and inPlace is not looked at in that
    // row.
    if (after.isEmpty()) {
        QVERIFY(QFile::remove(temp.iniPath()));
    } else if (inPlace) {
        QFile file(temp.iniPath());
        // Truncating and writing through the same path keeps the same file on disk, unlike the
        // branch below, which puts a different one there.
        QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(after);
        QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
    } else {
        // Written while the old file still exists, so the two are separate files with different
        // inode numbers even if size and time agree.
        QVERIFY(putFile(temp.iniPath() + u".new"_s, after));
        // QFile::rename does not overwrite an existing file, so the old one has to go first.
        QVERIFY(QFile::remove(temp.iniPath()));
        QVERIFY(QFile::rename(temp.iniPath() + u".new"_s, temp.iniPath()));
    }
    // Cuts the font name out of the row's bytes: the header line with its CR LF takes 12 and
    // FontName= takes 9, which makes 21, and the last two are the closing CR LF. A row with
    // another header or key would need other numbers.
    const QString expected = after.isEmpty() ? u"fallback"_s : QString::fromLatin1(after.mid(21).chopped(2));
    QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"fallback"_s), expected);
}

// A start-up's reads come from one look at the file; the store's own writes inside the pass still reach
// the disk over what is there, and after the pass the file is looked at again.
void TestSettingsStore::aPassLooksAtTheFileOnce_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file at the first read
    QTest::addColumn<QString>("firstRead");
    QTest::newRow("a file") << QByteArray("[Settings]\r\nFontName=Garamond\r\n") << u"Garamond"_s;
    // That there was no file is remembered as well: one that appears during the pass is not seen
    // by the next read.
    QTest::newRow("no file") << QByteArray() << u"fallback"_s;
}

void TestSettingsStore::aPassLooksAtTheFileOnce()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, firstRead);
    TempStore temp;
    if (!before.isEmpty())
        QVERIFY(putFile(temp.iniPath(), before));
    {
        // The pass lasts as long as this object, so the braces around it mark where it ends.
        const SettingsStore::Pass pass(temp.store);
        QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"fallback"_s), firstRead);
        QVERIFY(putFile(temp.iniPath(), "[Settings]\r\nFontName=Palatino\r\n"));
        QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"fallback"_s), firstRead);
        // The write builds on the file as it is now, with Palatino, and not on what the pass
        // remembered. Otherwise it would undo the other program's change.
        QVERIFY(temp.store.write(app, section, u"FontSize"_s, u"14"_s));
        QCOMPARE(temp.store.read(app, section, u"FontSize"_s, QString()), u"14"_s);
        // After a write of its own, the store's reads in the same pass show the file as written,
        // including the other program's value that was hidden until then.
        QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"fallback"_s), u"Palatino"_s);
        QVERIFY(putFile(temp.iniPath(), "[Settings]\r\nFontName=Optima\r\n"));
    }
    QCOMPARE(temp.store.read(app, section, u"FontName"_s, u"fallback"_s), u"Optima"_s);
    // The last putFile replaced the whole file, so the FontSize the store wrote is gone and the
    // fallback of 12 comes back instead of 14.
    QCOMPARE(temp.store.read(app, section, u"FontSize"_s, u"12"_s), u"12"_s);
}

void TestSettingsStore::defaultFolderFollowsXdg_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("folder"); // empty for ~/.config
    QTest::newRow("absolute") << true << u"/srv/reader/config"_s << u"/srv/reader/config"_s;
    QTest::newRow("unset") << false << QString() << QString();
    // A variable that is set but empty counts the same as one that is unset.
    QTest::newRow("empty") << true << QString() << QString();
    // The XDG rules accept absolute paths only; a relative one would depend on the folder the
    // program was started from.
    QTest::newRow("relative is ignored") << true << u"relative/config"_s << QString();
}

void TestSettingsStore::defaultFolderFollowsXdg()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QString, folder);
    // Has to be made before the variable is changed, as it records the value it finds. Its
    // destructor also runs when the comparison below fails and returns early.
    EnvironmentGuard guard("XDG_CONFIG_HOME");
    if (set)
        qputenv("XDG_CONFIG_HOME", value.toLocal8Bit());
    else
        qunsetenv("XDG_CONFIG_HOME");

    QCOMPARE(SettingsStore::defaultFolder(), folder.isEmpty() ? QDir::homePath() + u"/.config"_s : folder);
}

// Makes a main() with a QCoreApplication only, so the tests run without a display. The include
// after it brings in the generated meta-object code, needed because the Q_OBJECT class is defined
// in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settingsstore.moc"
