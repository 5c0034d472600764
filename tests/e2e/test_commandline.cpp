/*
 * Checks how program arguments become a printed answer, a list of books or an opened book, and
 * which bookmarks go with that book. Argument parsing is tested by calling CommandLine directly
 * with rows of input and expected output. Two tests instead start the built program, whose path
 * comes from the environment variable LUMIVANE_PROGRAM, and judge it by exit code, output streams
 * and the folders it leaves. The book tests work on throwaway copies in temporary folders, with
 * FakeUi collecting the messages a reader would see.
 */
#include "app/bookopening.h"
#include "app/commandline.h"
#include "reading/readingsession.h"
#include "settings/displaysettings.h"
#include "support/fakeui.h"
#include "support/testbook.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A path that cannot be opened for reading, such as a missing file or a folder, gives an empty
// array, while even an empty file gives a 32-byte digest. Comparing digests before and after
// therefore also catches a file that was created where none stood.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data, and QFETCH looks the
// values up by column name. Renaming a slot or a column means renaming its partner too.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void reply_data();
    void reply();
    void program_data();
    void program();
    void twoBooksAreRefused();
    void books_data();
    void books();
    void namedBook_data();
    void namedBook();
    void ownBookmarksPath();
};

void TestCommandLine::reply_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // "" = the reader starts

    // The expected texts come from the same functions that supply the answers, so these rows check
    // which answer is chosen, not its wording.
    const QString version = CommandLine::versionText(QStringLiteral("1.2.3"));
    const QString help = CommandLine::helpText();
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help;
    QTest::newRow("a book starts the reader") << QStringList{QStringLiteral("/tmp/book.mdb")} << QString();
    QTest::newRow("an unknown option is ignored") << QStringList{QStringLiteral("--fullscreen")} << QString();
    // The value after an option arrives as an argument of its own, so xcb must be passed over as
    // quietly as -platform.
    QTest::newRow("Qt's own options pass") << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << QString();
    QTest::newRow("after other arguments") << QStringList{QStringLiteral("x"), QStringLiteral("--help")} << help;
    QTest::newRow("the first decides: help") << QStringList{QStringLiteral("--help"), QStringLiteral("--version")} << help;
    QTest::newRow("the first decides: version") << QStringList{QStringLiteral("-v"), QStringLiteral("-h")} << version;
    // A bare -- ends the options, so the --version behind it counts as a name and gets no answer.
    QTest::newRow("after -- it is no option") << QStringList{QStringLiteral("--"), QStringLiteral("--version")} << QString();
    QTest::newRow("prefixes are not options") << QStringList{QStringLiteral("--vers"), QStringLiteral("--helpme")} << QString();
    QTest::newRow("letter case counts") << QStringList{QStringLiteral("--VERSION")} << QString();
}

void TestCommandLine::reply()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const std::optional<QString> answer = CommandLine::reply(arguments, QStringLiteral("1.2.3"));
    // An empty expectation demands no answer at all; an answer holding an empty text would fail
    // too. In the other branch the substitute text turns a missing answer into a readable mismatch
    // instead of reading an empty optional.
    if (expected.isEmpty())
        QVERIFY2(!answer, qPrintable(answer.value_or(QString())));
    else
        QCOMPARE(answer.value_or(QStringLiteral("<starts the reader>")), expected);
}

void TestCommandLine::program_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    // The build's version is handed in from outside, so the program's output is held against a
    // value the program did not supply. The comparison is exact, final newline included.
    const QString version = qEnvironmentVariable("LUMIVANE_VERSION");
    QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("Lumivane %1\n").arg(version);
    QTest::newRow("--help") << QStringLiteral("--help") << CommandLine::helpText();
}

// The real program answers and ends with no display at all, and opens no book or settings file.
void TestCommandLine::program()
{
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    const QString program = qEnvironmentVariable("LUMIVANE_PROGRAM");
    QVERIFY2(!program.isEmpty(), "LUMIVANE_PROGRAM names the built program");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both display variables gone, a program that tried to connect to a screen before
    // answering would fail here. QT_QPA_PLATFORM goes too, since an inherited value such as
    // offscreen would hide that.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Data and settings are pointed at folders that do not exist, which keeps the tester's own
    // book and settings out of the run.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/nonexistent/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/nonexistent/config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {argument});
    // This is false when the program could not be started as well as when it runs past 30 seconds,
    // so both cases stop the test here.
    QVERIFY(process.waitForFinished(30000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), expected);
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

// The real program says why it does not start, and opens neither book.
void TestCommandLine::twoBooksAreRefused()
{
    const QString program = qEnvironmentVariable("LUMIVANE_PROGRAM");
    QVERIFY2(!program.isEmpty(), "LUMIVANE_PROGRAM names the built program");
    // The temporary folder starts out empty, so whatever appears in it during the run was put
    // there by the program.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess process;
    process.setProcessEnvironment(environment);
    // The platform is given as an argument although the environment already sets it: this puts the
    // word offscreen among the arguments, where it could be mistaken for a third book.
    process.start(program, {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("a.mdb"),
                            QStringLiteral("b.mdb")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Code 2 sets the refusal apart from the 0 that --version and --help end with.
    QCOMPARE(process.exitCode(), 2);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError());
    // Both names must appear in the order given, joined by a comma and a space. The complaint
    // belongs on standard error, and standard output has to stay empty.
    QVERIFY2(said.contains(QStringLiteral("one book at a time")) && said.contains(QStringLiteral("a.mdb, b.mdb")),
             qPrintable(said));
    QVERIFY(!said.contains(QStringLiteral("offscreen"))); // Qt's own option is no book
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // The settings folder was named in the environment but never created by the test, so its
    // existence would mean the program got as far as writing settings.
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("config"))));
}

void TestCommandLine::books_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("books");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("one") << QStringList{QStringLiteral("kjv.mdb")} << QStringList{QStringLiteral("kjv.mdb")};
    // A lone dash is dropped like an option, which leaves one book out of three arguments.
    QTest::newRow("options are no books")
        << QStringList{QStringLiteral("--fullscreen"), QStringLiteral("-"), QStringLiteral("/b/kjv.mdb")}
        << QStringList{QStringLiteral("/b/kjv.mdb")};
    // The -- itself is not returned, only what follows it, and there a leading dash no longer
    // marks an option.
    QTest::newRow("after -- a dash is a name")
        << QStringList{QStringLiteral("--"), QStringLiteral("-odd.mdb")} << QStringList{QStringLiteral("-odd.mdb")};
    // Each argument is one name, so the space in the second must not split it into two books.
    QTest::newRow("two") << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b b.mdb")}
                         << QStringList{QStringLiteral("a.mdb"), QStringLiteral("b b.mdb")};
}

void TestCommandLine::books()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, books);
    QCOMPARE(CommandLine::books(arguments), books);
    // Only the row with two books gets here; its message must contain "a.mdb, b b.mdb".
    if (books.size() > 1)
        QVERIFY(CommandLine::oneBookAtATime(books).contains(books.join(QStringLiteral(", "))));
}

// A book named is opened where it is, or refused by name with the reason; it is never copied or written.
void TestCommandLine::namedBook_data()
{
    QTest::addColumn<QString>("kind"); // book, missing, text, folder
    QTest::addColumn<bool>("writableFolder");
    QTest::addColumn<QString>("says");  // a part of the one message, empty when the book opens
    QTest::newRow("a book") << "book" << true << QString();
    // The book itself is as good as in the row before. Only the answer about its folder differs,
    // so that answer alone must cause the refusal.
    QTest::newRow("a book in a folder that cannot be written") << "book" << false << "cannot be written";
    QTest::newRow("no such file") << "missing" << true << "does not exist";
    QTest::newRow("a text file") << "text" << true << "is not a Lumivane book";
    QTest::newRow("a folder") << "folder" << true << "is a folder";
}

void TestCommandLine::namedBook()
{
    QFETCH(QString, kind);
    QFETCH(bool, writableFolder);
    QFETCH(QString, says);
    TestBook book(TestBook::generatedRows(3));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QTemporaryDir home;
    const QString named = home.filePath(QStringLiteral("my books/kjv.mdb"));
    // QFile::copy creates no folders, so this one must exist before a file is put in it. For the
    // kind "missing" nothing more is made, and the name leads nowhere.
    QDir().mkpath(home.filePath(QStringLiteral("my books")));
    if (kind == QLatin1String("book"))
        QVERIFY(QFile::copy(book.path(), named));
    // The inner block matters: leaving it destroys the QFile, which flushes and closes it before
    // the digest is taken below.
    if (kind == QLatin1String("text")) {
        QFile text(named);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("== I 3\nNot yet a book.\n") > 0);
    }
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(named));
    // The digest covers the named file and the listing covers its folder, hidden entries included,
    // so a changed book and a stray file beside it would both show up after a refusal.
    const QByteArray before = digestOf(named);
    const QStringList filesBefore = QDir(home.filePath(QStringLiteral("my books"))).entryList(QDir::AllEntries | QDir::Hidden);

    FakeUi ui;
    DisplaySettings display;
    ReadingSession reading(display);
    QStringList asked;
    // The callback stands in for the check whether a folder can be written. It takes its answer
    // from the row, so no permissions need changing, and it records which folder was asked about.
    const bool opened = loadNamedBook(named, ui, reading, nullptr, [&](const QString &folder) {
        asked << folder;
        return writableFolder;
    });

    QCOMPARE(opened, says.isEmpty());
    if (opened) {
        QVERIFY(ui.messages.isEmpty());
        // The session keeps the path as it was named and, separately, the canonical one with links
        // and dots resolved.
        QCOMPARE(reading.bookPath(), named);
        QCOMPARE(reading.canonicalBookPath(), QFileInfo(named).canonicalFilePath());
        // Loading by name does not replace open(): the session is opened in a step of its own, and
        // then shows section 1.
        QVERIFY(reading.open());
        QCOMPARE(reading.page().sectionId, 1);
        // What follows holds for refusals only.
        return;
    }
    QCOMPARE(ui.messages.size(), 1);
    const QString text = ui.messages.first().text;
    QVERIFY2(text.contains(QDir::toNativeSeparators(named)), qPrintable(text));
    QVERIFY2(text.contains(says), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("Lumivane will now close.")), qPrintable(text));
    QCOMPARE(ui.messages.first().icon, MessageIcon::Critical);
    // The question must have been put exactly once, about the folder holding the book rather than
    // the book file.
    if (!writableFolder)
        QCOMPARE(asked, QStringList{QFileInfo(named).absolutePath()});
    // Nothing written, nothing copied beside it.
    QCOMPARE(digestOf(named), before);
    QCOMPARE(QDir(home.filePath(QStringLiteral("my books"))).entryList(QDir::AllEntries | QDir::Hidden), filesBefore);
    QVERIFY(!reading.isOpen());
}

// The book the places lead to keeps the default bookmarks, by whatever path it is named; any other
// book has its own.
void TestCommandLine::ownBookmarksPath()
{
    // Both books are built from the same rows, so what tells them apart below is where they lie,
    // not what they hold.
    TestBook standard(TestBook::generatedRows(2));
    TestBook other(TestBook::generatedRows(2));
    QTemporaryDir home;
    BookPlaces places;
    places.dataHome = home.path();
    // The remaining places point to a folder that is never created, so a book installed on the
    // machine cannot be found in place of the one copied below.
    places.dataDirs = {home.filePath(QStringLiteral("none"))};
    places.currentDirectory = home.filePath(QStringLiteral("none"));
    places.programDirectory = home.filePath(QStringLiteral("none"));
    QDir().mkpath(home.filePath(QStringLiteral("velluna")));
    const QString userBook = home.filePath(QStringLiteral("velluna/velluna.mdb"));
    QVERIFY(QFile::copy(standard.path(), userBook));
    QVERIFY(QFile::link(userBook, home.filePath(QStringLiteral("link.mdb"))));

    // The leading :: is needed because the slot has the same name and would hide the free
    // function. An empty result means the default bookmarks, which is also what naming no book
    // gives.
    QCOMPARE(::ownBookmarksPath(QString(), places), QString());
    QCOMPARE(::ownBookmarksPath(userBook, places), QString());
    // The link and the path with .. are different spellings of the same file, so comparing the
    // paths as plain text would wrongly give them separate bookmarks.
    QCOMPARE(::ownBookmarksPath(home.filePath(QStringLiteral("link.mdb")), places), QString());
    QCOMPARE(::ownBookmarksPath(home.filePath(QStringLiteral("velluna/../velluna/velluna.mdb")), places), QString());
    QCOMPARE(::ownBookmarksPath(other.path(), places), QFileInfo(other.path()).canonicalFilePath());
}

// This main creates a QCoreApplication without a GUI, so the tests need no screen. The moc file is
// included below because a Q_OBJECT class defined in a .cpp file needs its generated code compiled
// with it.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
