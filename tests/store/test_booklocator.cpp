/*
 * Checks where the book is looked for, in which order, and how a copy is made when the found book
 * lies in a folder that cannot be written. The places come from environment variables, the current
 * folder and the program's folder; candidates() lists them, locateBook picks the first that is a
 * file, and ensureWritableBook decides whether to use it there or copy it to the user's place.
 * Environment and current folder belong to the whole process, so small scoped objects change them
 * for one test and put them back. Whether a folder is writable is passed in as a function, which
 * lets the tests decide it.
 */
#include "store/booklocator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QFile creates no folders, so the path leading to the file is made first; folders that are
    // already there count as success.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets an environment variable for the life of the object and puts back what was there.
class ScopedEnvironment
{
public:
    // A null `value` unsets the variable, while a pointer to an empty array sets it to empty. The
    // old state is saved by the initialisers, which run before the body changes anything.
    ScopedEnvironment(const char *name, const QByteArray *value)
        : m_name(name), m_hadValue(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so the
        // separate flag is needed to restore the right one of the two.
        if (m_hadValue)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // Not copyable, because each copy would restore the old value at the end of its own life,
    // perhaps in the middle of a test.
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    // The pointer is kept and not the text, so the name must outlive the object; the string
    // literals passed here do.
    const char *m_name;
    bool m_hadValue;
    QByteArray m_old;
};

class ScopedCurrentDirectory
{
public:
    // The initialiser reads the current folder before the body leaves it.
    explicit ScopedCurrentDirectory(const QString &path) : m_old(QDir::currentPath()) { QDir::setCurrent(path); }
    ~ScopedCurrentDirectory() { QDir::setCurrent(m_old); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory &) = delete;
    ScopedCurrentDirectory &operator=(const ScopedCurrentDirectory &) = delete;

private:
    QString m_old;
};

// A scratch tree with folders standing for c:\ (c), two d:\ folders (d1, d2), the current folder
// (cur) and the program's folder (prog), with the places read from an environment pointing there.
struct PlacesFixture
{
    PlacesFixture()
    {
        for (const char *folder : {"c", "d1", "d2", "cur", "prog"})
            QDir(dir.path()).mkpath(QLatin1StringView(folder));
        // Environment variables hold bytes, so paths are encoded the way the file system expects
        // them.
        const QByteArray home = QFile::encodeName(at("c"));
        const QByteArray dirs = QFile::encodeName(at("d1") + QLatin1Char(':') + at("d2"));
        dataHome.emplace("XDG_DATA_HOME", &home);
        dataDirs.emplace("XDG_DATA_DIRS", &dirs);
        current.emplace(at("cur"));
        // Comes last, because it reads the two variables and the current folder set just above.
        places = BookPlaces::fromEnvironment(at("prog"));
    }

    QString at(const QString &relative) const { return dir.filePath(relative); }

    // Declared first and so destroyed last: the current folder and the variables are put back
    // before the tree they point into is removed.
    QTemporaryDir dir;
    // These are optional so that they can be built in the constructor's body, once the scratch
    // folders exist.
    std::optional<ScopedEnvironment> dataHome;
    std::optional<ScopedEnvironment> dataDirs;
    std::optional<ScopedCurrentDirectory> current;
    BookPlaces places;
};

} // namespace

class TestBookLocator : public QObject
{
    Q_OBJECT

private slots:
    void candidatesInOrder();
    void placesFromEnvironment_data();
    void placesFromEnvironment();
    void locatesFirstExisting_data();
    void locatesFirstExisting();
    void fileExists_data();
    void fileExists();
    void unreadableFileStillExists();
    void writableBookIsUsedWhereItIs();
    void readOnlyBookIsCopiedOnceToUserPlace();
    void failedCopyNamesBothPathsAndLeavesNothing();
    void canWriteFolder();
};

void TestBookLocator::candidatesInOrder()
{
    BookPlaces places;
    places.dataHome = QStringLiteral("/home/r/.local/share");
    // One folder ends in a slash and the current folder below has blanks around it; the expected
    // paths show neither a doubled slash nor the blanks.
    places.dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share/")};
    places.currentDirectory = QStringLiteral("  /home/r/books ");
    places.programDirectory = QStringLiteral("/opt/lumivane/bin");

    // The data home and then the two system folders are tried for the plain place, and again for
    // each of the three named subfolders. The bare file name and the current folder come after the
    // first such group, and the program's folder is last: 4 × 3 + 3 = 15 paths.
    const QStringList expected = {
        "/home/r/.local/share/velluna/velluna.mdb",
        "/usr/local/share/velluna/velluna.mdb",
        "/usr/share/velluna/velluna.mdb",
        "velluna.mdb",
        "/home/r/books/velluna.mdb",
        "/home/r/.local/share/folioset/velluna/velluna.mdb",
        "/usr/local/share/folioset/velluna/velluna.mdb",
        "/usr/share/folioset/velluna/velluna.mdb",
        "/home/r/.local/share/sorvex/velluna/velluna.mdb",
        "/usr/local/share/sorvex/velluna/velluna.mdb",
        "/usr/share/sorvex/velluna/velluna.mdb",
        "/home/r/.local/share/tovrin/velluna/velluna.mdb",
        "/usr/local/share/tovrin/velluna/velluna.mdb",
        "/usr/share/tovrin/velluna/velluna.mdb",
        "/opt/lumivane/bin/velluna.mdb",
    };
    QCOMPARE(places.candidates(), expected);
    // The copy goes to the place that is searched first, which is why the next start finds the
    // copy before the installed book.
    QCOMPARE(places.userBookPath(), expected.front());
}

void TestBookLocator::placesFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("dataHome"); // "-": unset
    QTest::addColumn<QByteArray>("dataDirs");
    QTest::addColumn<QString>("expectedHome");
    QTest::addColumn<QStringList>("expectedDirs");

    const QString home = QDir::homePath() + QStringLiteral("/.local/share");
    const QStringList systemDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    QTest::newRow("both set") << QByteArray("/x/home") << QByteArray("/x/a:/x/b") << "/x/home"
                              << QStringList{"/x/a", "/x/b"};
    // ":/x/a::/x/b:" has an empty entry at the start, in the middle and at the end; kept, each
    // would turn into a path starting at the root.
    QTest::newRow("empty entries dropped") << QByteArray("/x/home") << QByteArray(":/x/a::/x/b:") << "/x/home"
                                           << QStringList{"/x/a", "/x/b"};
    QTest::newRow("both unset") << QByteArray("-") << QByteArray("-") << home << systemDirs;
    // A variable set to empty gives the same defaults as an unset one.
    QTest::newRow("both empty") << QByteArray("") << QByteArray("") << home << systemDirs;
    // After dropping the empty entries nothing is left, so the list falls back to the defaults
    // instead of staying empty.
    QTest::newRow("only separators") << QByteArray("/x/home") << QByteArray("::") << "/x/home" << systemDirs;
}

void TestBookLocator::placesFromEnvironment()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QByteArray, dataDirs);
    QFETCH(QString, expectedHome);
    QFETCH(QStringList, expectedDirs);

    // "-" becomes a null pointer and so unsets the variable, which an empty array could not
    // express.
    const ScopedEnvironment home("XDG_DATA_HOME", dataHome == "-" ? nullptr : &dataHome);
    const ScopedEnvironment dirs("XDG_DATA_DIRS", dataDirs == "-" ? nullptr : &dataDirs);
    const BookPlaces places = BookPlaces::fromEnvironment(QStringLiteral("/opt/lumivane"));

    QCOMPARE(places.dataHome, expectedHome);
    QCOMPARE(places.dataDirs, expectedDirs);
    QCOMPARE(places.currentDirectory, QDir::currentPath());
    QCOMPARE(places.programDirectory, QStringLiteral("/opt/lumivane"));
}

void TestBookLocator::locatesFirstExisting_data()
{
    QTest::addColumn<QStringList>("files");   // made under the scratch tree; a trailing '/' makes a folder
    QTest::addColumn<QString>("expected");    // relative to the scratch tree; "velluna.mdb" stays bare

    QTest::newRow("nothing anywhere") << QStringList{} << "";
    QTest::newRow("c wins over everything")
        << QStringList{"c/velluna/velluna.mdb", "d1/velluna/velluna.mdb", "cur/velluna.mdb", "prog/velluna.mdb"}
        << "c/velluna/velluna.mdb";
    // The files are listed against the search order, so the result cannot come from the order in
    // which they were made.
    QTest::newRow("d dirs in order") << QStringList{"d2/velluna/velluna.mdb", "d1/velluna/velluna.mdb"}
                                     << "d1/velluna/velluna.mdb";
    QTest::newRow("second d dir") << QStringList{"d2/velluna/velluna.mdb"} << "d2/velluna/velluna.mdb";
    // Both the bare name and the full path in the current folder would fit; the bare name is tried
    // first and is returned as it stands.
    QTest::newRow("only the current folder gives the bare name") << QStringList{"cur/velluna.mdb"}
                                                                 << "velluna.mdb";
    QTest::newRow("current folder before folioset")
        << QStringList{"cur/velluna.mdb", "c/folioset/velluna/velluna.mdb"} << "velluna.mdb";
    // The plain place is tried in all the data folders before any named subfolder, so d2 wins over
    // the folioset book even though c comes before d2.
    QTest::newRow("plain place on d before folioset on c")
        << QStringList{"c/folioset/velluna/velluna.mdb", "d2/velluna/velluna.mdb"} << "d2/velluna/velluna.mdb";
    QTest::newRow("folioset before sorvex")
        << QStringList{"d1/sorvex/velluna/velluna.mdb", "d2/folioset/velluna/velluna.mdb"}
        << "d2/folioset/velluna/velluna.mdb";
    QTest::newRow("tovrin") << QStringList{"d2/tovrin/velluna/velluna.mdb", "prog/velluna.mdb"}
                            << "d2/tovrin/velluna/velluna.mdb";
    QTest::newRow("program folder last") << QStringList{"prog/velluna.mdb"} << "prog/velluna.mdb";
    QTest::newRow("a folder named velluna.mdb is no book")
        << QStringList{"c/velluna/velluna.mdb/", "d1/velluna/velluna.mdb"} << "d1/velluna/velluna.mdb";
    QTest::newRow("only folders") << QStringList{"c/velluna/velluna.mdb/", "cur/velluna.mdb/"} << "";
}

void TestBookLocator::locatesFirstExisting()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);

    PlacesFixture f;
    // These three checks show that the scratch tree is really being searched, and not the real
    // folders of whoever runs the test.
    QCOMPARE(f.places.dataHome, f.at("c"));
    QCOMPARE(f.places.dataDirs, QStringList({f.at("d1"), f.at("d2")}));
    QCOMPARE(f.places.currentDirectory, f.at("cur"));
    for (const QString &file : files) {
        if (file.endsWith(QLatin1Char('/')))
            QVERIFY(QDir().mkpath(f.at(file)));
        else
            QVERIFY(writeFile(f.at(file), "book"));
    }

    const QString found = locateBook(f.places);
    // Nothing found and the bare name are compared as they are, because at() would turn them into
    // paths inside the scratch tree.
    if (expected.isEmpty() || expected == QLatin1String("velluna.mdb"))
        QCOMPARE(found, expected);
    else
        QCOMPARE(found, f.at(expected));
}

void TestBookLocator::fileExists_data()
{
    QTest::addColumn<QString>("relative"); // under a scratch folder holding "book" and "folder/"
    QTest::addColumn<bool>("expected");

    QTest::newRow("file") << "book" << true;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("missing") << "absent" << false;
    QTest::newRow("in a missing folder") << "absent/book" << false;
    // The path leads through a regular file as if it were a folder; that has to be a plain no.
    QTest::newRow("under a file") << "book/book" << false;
}

void TestBookLocator::fileExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, expected);

    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("book")), "x"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    QCOMPARE(FileExists(dir.filePath(relative)), expected);
    // locateBook answers with an empty string when it finds nothing, so an empty path must not
    // count as a file.
    QVERIFY(!FileExists(QString()));
}

void TestBookLocator::unreadableFileStillExists()
{
    QTemporaryDir dir;
    // A temporary folder is open to its owner only. The other identity used below needs the right
    // to pass through it, or the file would seem missing because of the folder and not because of
    // its own permissions.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                  | QFileDevice::ExeOther));
    const QString path = dir.filePath(QStringLiteral("velluna.mdb"));
    QVERIFY(writeFile(path, "locked away"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));

#ifdef Q_OS_LINUX
    // Root opens any file, so the check runs with an unprivileged file-system identity: on Linux
    // that drops the permission override for this thread only, and nothing else of the process.
    const bool asRoot = geteuid() == 0;
    if (asRoot)
        setfsuid(65534);
#else
    const bool asRoot = false;
#endif
    // Both answers are stored first and checked only after the identity is restored: a failing
    // QVERIFY leaves the function at once, and the thread would stay without its rights.
    QFile probe(path);
    const bool refused = !probe.open(QIODevice::ReadOnly);
    const bool exists = FileExists(path);
#ifdef Q_OS_LINUX
    if (asRoot)
        setfsuid(0);
#endif
    // If the open succeeded, the case to be tested never arose, so the test is skipped and not
    // counted as passed.
    if (!refused)
        QSKIP("Permissions are not enforced for this user here, so a refused open cannot be made.");
    QVERIFY(exists);
}

void TestBookLocator::writableBookIsUsedWhereItIs()
{
    PlacesFixture f;
    const QString found = f.at("d1/velluna/velluna.mdb");
    QVERIFY(writeFile(found, "system copy"));

    QStringList asked;
    // The function stands in for the writability check and notes what it is asked. It must be
    // asked once, about the folder holding the book and not about the file.
    const WritableBook book = ensureWritableBook(found, f.places, [&](const QString &folder) {
        asked << folder;
        return true;
    });
    QVERIFY2(book.result, qPrintable(book.result.message()));
    QCOMPARE(book.path, found);
    QVERIFY(!book.copied);
    QCOMPARE(asked, QStringList{f.at("d1/velluna")});
    QVERIFY(!QFile::exists(f.places.userBookPath()));
}

void TestBookLocator::readOnlyBookIsCopiedOnceToUserPlace()
{
    PlacesFixture f;
    const QString systemBook = f.at("d2/tovrin/velluna/velluna.mdb");
    // The length 32 covers the zero byte in the middle: 15 bytes before it, the zero and 16 after
    // it. A copy that treated the contents as text would be cut short.
    QVERIFY(writeFile(systemBook, QByteArray("installed book \0 with every byte", 32)));
    const QString systemFolder = QFileInfo(systemBook).absolutePath();
    // Declaring the folder read-only here instead of changing its permissions gives the same
    // result for root, whom permissions would not stop.
    const auto onlyUserFolderWritable = [&](const QString &folder) { return folder != systemFolder; };

    QCOMPARE(locateBook(f.places), systemBook);
    const WritableBook first = ensureWritableBook(systemBook, f.places, onlyUserFolderWritable);
    QVERIFY2(first.result, qPrintable(first.result.message()));
    QVERIFY(first.copied);
    QCOMPARE(first.path, f.places.userBookPath());
    QCOMPARE(contentsOf(first.path), contentsOf(systemBook));
    QVERIFY(QFileInfo(first.path).isWritable());
    // Hidden files are listed too, so a temporary file left over from the copying would show.
    QCOMPARE(QDir(f.at("c/velluna")).entryList(QDir::Files | QDir::Hidden), QStringList{"velluna.mdb"});

    // The next start finds the copy first and uses it where it is.
    QVERIFY(writeFile(first.path, "notes written since"));
    const QString next = locateBook(f.places);
    QCOMPARE(next, f.places.userBookPath());
    const WritableBook second = ensureWritableBook(next, f.places, onlyUserFolderWritable);
    QVERIFY(second.result);
    QVERIFY(!second.copied);
    QCOMPARE(second.path, f.places.userBookPath());

    // Even when asked about the system copy again, the copy already made is kept, not overwritten.
    const WritableBook again = ensureWritableBook(systemBook, f.places, onlyUserFolderWritable);
    QVERIFY(again.result);
    QVERIFY(!again.copied);
    QCOMPARE(again.path, f.places.userBookPath());
    QCOMPARE(contentsOf(again.path), QByteArray("notes written since"));
}

void TestBookLocator::failedCopyNamesBothPathsAndLeavesNothing()
{
    PlacesFixture f;
    const QString systemBook = f.at("d1/velluna/velluna.mdb");
    QVERIFY(writeFile(systemBook, "installed book"));
    // A folder where the copy should go: FileExists says no book is there, and no file can be made.
    QVERIFY(QDir().mkpath(f.places.userBookPath()));

    const WritableBook book = ensureWritableBook(systemBook, f.places, [](const QString &) { return false; });
    QVERIFY(!book.result);
    QVERIFY(!book.copied);
    QVERIFY2(book.result.message().contains(systemBook), qPrintable(book.result.message()));
    QVERIFY2(book.result.message().contains(f.places.userBookPath()), qPrintable(book.result.message()));
    // The one entry is the folder put in the way; a part-made copy or a temporary file would be a
    // second one.
    QCOMPARE(QDir(f.at("c/velluna")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"velluna.mdb"});
    QCOMPARE(contentsOf(systemBook), QByteArray("installed book"));
}

void TestBookLocator::canWriteFolder()
{
    QTemporaryDir dir;
    // The leading :: is needed, because inside the class the plain name means this test method and
    // not the function under test.
    QVERIFY(::canWriteFolder(dir.path()));
    // The folder must be as empty after the question as before it, whatever was done to find the
    // answer.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!::canWriteFolder(dir.filePath(QStringLiteral("absent"))));
#ifdef Q_OS_LINUX
    // No one, root included, can make a file here.
    QVERIFY(!::canWriteFolder(QStringLiteral("/proc")));
#endif
}

QTEST_GUILESS_MAIN(TestBookLocator)
#include "test_booklocator.moc"
