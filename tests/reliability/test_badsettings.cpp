#include "app/startup.h"
#include "bookmarks/bookmarkfixture.h"
#include "reader/mainwindow.h"
#include "settings/loadsavesettings.h"
#include "settings/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

// The settings file as an editor, a crash or a disk may leave it: start-up goes on, a bad value gives
// its default and every good value next to it is kept.
class BadSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void badValuesFallBackGoodOnesStay_data();
    void badValuesFallBackGoodOnesStay();
    void storeThatCannotBeReadGivesDefaults_data();
    void storeThatCannotBeReadGivesDefaults();
    void settingsPathThatIsNoFile_data();
    void settingsPathThatIsNoFile();
};

namespace {

struct Loaded
{
    DisplaySettings display;
    QString community;
    BookmarkTable bookmarks;
};

Loaded load(const SettingsStore &store)
{
    Loaded loaded;
    LoadSettings(store, loaded.display, loaded.community, loaded.bookmarks);
    return loaded;
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Start-up as the program runs it: the loaded values, then the bookmark menu, then the window.
void startWith(const Loaded &loaded)
{
    BookmarkReader r(pagedRows(12), loaded.bookmarks);
    r.reader.session.display.set(loaded.display);
    QVERIFY(r.start());
    QVERIFY(r.window().windowTitle().startsWith(QStringLiteral("Lumivane - Section: I")));
    // Choosing every bookmark, odd IDs and all, moves somewhere in the book or says why; it never crashes.
    for (int item = 3; item <= 11; ++item) {
        if (r.item(item)->isVisible())
            r.item(item)->trigger();
    }
    QVERIFY(r.reader.reading.cursor().hasCurrentRecord());
}

// What stands at a path, in enough detail that any write to it, or any replacement of it, shows.
QString whatStandsAt(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("a link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("a pipe of %1 bytes").arg(info.st_size);
    if (S_ISDIR(info.st_mode)) {
        return QStringLiteral("a folder holding [%1]")
            .arg(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u','));
    }
    QFile file(path);
    return QStringLiteral("a file holding ") + QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : "?");
}

// Sets an environment variable for one test and puts the old value back however the test ends.
class EnvironmentSetting
{
public:
    EnvironmentSetting(const char *name, const QString &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~EnvironmentSetting()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvironmentSetting(const EnvironmentSetting &) = delete;
    EnvironmentSetting &operator=(const EnvironmentSetting &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

MainWindow *shownMainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<MainWindow *>(widget);
        if (window && window->isVisible() && !window->reading().page().isEmpty())
            return window;
    }
    return nullptr;
}

struct StartedRun
{
    int exitCode = -1;
    bool started = false;
    DisplaySettings display;
    QString community;
    BookmarkTable bookmarks;
};

// Runs the program's start-up sequence with its settings in `settingsFolder`. Once the window shows a page it
// records what the run started with, changes a setting and a bookmark as a reader would, and closes the window,
// which ends the run through the program's own close.
StartedRun startAndClose(const QString &settingsFolder, UiServices &ui)
{
    Session session;
    session.settings = SettingsStore(settingsFolder);
    StartedRun run;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        MainWindow *window = shownMainWindow();
        if (!window)
            return;
        poll.stop();
        run.started = true;
        run.display = session.display.values();
        run.community = session.CommunityName;
        run.bookmarks = session.bookmarks;
        session.display.setFontSize(20);
        session.bookmarks.BookmarkText[0] = QStringLiteral("a bookmark of this run");
        window->close();
    });
    poll.start(0);
    const bool quitOnLastClosed = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false); // as main() has it: only the main window's close ends the run
    run.exitCode = runLumivane(*qobject_cast<QApplication *>(QCoreApplication::instance()), session, ui);
    QApplication::setQuitOnLastWindowClosed(quitOnLastClosed);
    return run;
}

const QByteArray goodLines = "FontName=Kept Serif\r\nBookMarkText0=kept bookmark\r\nBookMarkSection0=IV\r\n"
                             "BookMarkPage0=4\r\nBookMarkID0=4\r\nCommunityname=Kept community\r\n";

} // namespace

void BadSettingsTest::badValuesFallBackGoodOnesStay_data()
{
    QTest::addColumn<QByteArray>("badLines");
    QTest::newRow("random text") << QByteArray("FontSize=twelve\r\nFontBold=yes\r\nFontItalic=\x01\x02\r\n"
                                               "ParagraphsPerPage=three\r\nForecolor=white\r\nBackColor=#0000ff\r\n"
                                               "NoteHeight=tall\r\nViewNote=perhaps\r\n");
    QTest::newRow("huge numbers") << QByteArray("FontSize=99999999999999999999\r\nFontBold=70000\r\n"
                                                "ParagraphsPerPage=2147483648\r\nForecolor=4294967295\r\n"
                                                "BackColor=1e308\r\nNoteHeight=123456789\r\nViewNote=1e99999\r\n");
    QTest::newRow("negative sizes") << QByteArray("FontSize=-12\r\nParagraphsPerPage=-3\r\nForecolor=-1\r\n"
                                                  "BackColor=-16711680\r\nNoteHeight=-500\r\n");
    QTest::newRow("out of range") << QByteArray("FontSize=0\r\nParagraphsPerPage=11\r\nForecolor=16777216\r\n");
    QTest::newRow("IDs that are no numbers")
        << QByteArray("BookMarkText1=odd\r\nBookMarkSection1=II\r\nBookMarkPage1=3\r\nBookMarkID1=two\r\n"
                      "BookMarkText2=odder\r\nBookMarkSection2=III\r\nBookMarkPage2=x\r\nBookMarkID2=99999999999\r\n"
                      "BookMarkText3=oddest\r\nBookMarkSection3=\r\nBookMarkPage3=\r\nBookMarkID3=-1 OR 1=1\r\n");
    QTest::newRow("bytes that are not UTF-8") << QByteArray("FontSize=1\xff\r\nParagraphsPerPage=\xc3\x28\r\n"
                                                             "ViewNote=\xfe\xfe\r\nNoteHeight=\xed\xa0\x80\r\n");
    QTest::newRow("lines that are no entries") << QByteArray("FontSize\r\n=12\r\n[Settings\r\n\x00\x00\r\n");
}

void BadSettingsTest::badValuesFallBackGoodOnesStay()
{
    QFETCH(QByteArray, badLines);
    QTemporaryDir home;
    const SettingsStore store(home.path());
    QVERIFY(putFile(store.location(QStringLiteral("velluna")), "[Settings]\r\n" + badLines + goodLines));

    const Loaded loaded = load(store);
    const DisplaySettings defaults;
    QCOMPARE(loaded.display.FontName, QStringLiteral("Kept Serif"));
    QCOMPARE(loaded.community, QStringLiteral("Kept community"));
    QCOMPARE(loaded.bookmarks.BookmarkText[0], QStringLiteral("kept bookmark"));
    QCOMPARE(loaded.bookmarks.BookmarkID[0], QStringLiteral("4"));
    QCOMPARE(loaded.display.FontSize, defaults.FontSize);
    QCOMPARE(loaded.display.ParagraphsPerPage, defaults.ParagraphsPerPage);
    QCOMPARE(loaded.display.ForeColor, defaults.ForeColor);
    QVERIFY(loaded.display.BackColor.isValid() && loaded.display.BackColor.alpha() == 255);
    QVERIFY(loaded.display.NoteHeight >= 0);
    startWith(loaded);
}

void BadSettingsTest::storeThatCannotBeReadGivesDefaults_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("empty") << QStringLiteral("empty");
    QTest::newRow("a folder where the file belongs") << QStringLiteral("folder");
    QTest::newRow("random bytes") << QStringLiteral("random");
}

void BadSettingsTest::storeThatCannotBeReadGivesDefaults()
{
    QFETCH(QString, how);
    QTemporaryDir home;
    const SettingsStore store(home.path());
    const QString path = store.location(QStringLiteral("velluna"));
    if (how == QLatin1String("empty"))
        QVERIFY(putFile(path, {}));
    if (how == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    if (how == QLatin1String("random")) {
        // The same bytes on every run.
        QRandomGenerator random(20261226u);
        QByteArray bytes(5000, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        QVERIFY(putFile(path, bytes));
    }

    const Loaded loaded = load(store);
    QCOMPARE(loaded.display, DisplaySettings());
    QCOMPARE(loaded.community, defaultCommunityName());
    for (int i = 0; i < BookmarkTable::slotCount; ++i)
        QVERIFY(loaded.bookmarks.BookmarkID[std::size_t(i)].isEmpty());
    startWith(loaded);
}

// The program's own start-up, with something that is no file where the settings file belongs. Opening a named
// pipe waits for a writer, so the start hung before its window; a hang shows here as the test's time-out.
void BadSettingsTest::settingsPathThatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said"); // how the message names what stands there
    QTest::newRow("a named pipe") << QStringLiteral("pipe") << QStringLiteral("a named pipe");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("a folder");
    QTest::newRow("a link to nothing") << QStringLiteral("dangling") << QStringLiteral("a link that leads to no file");
    QTest::newRow("a link to a device") << QStringLiteral("device") << QStringLiteral("a device");
}

void BadSettingsTest::settingsPathThatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    TestBook book(pagedRows(6));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("data/velluna"))));
    QVERIFY(QFile::copy(book.path(), home.filePath(QStringLiteral("data/velluna/velluna.mdb"))));
    // The book is found in the first place the reader looks, before the sample book beside the program.
    const EnvironmentSetting dataHome("XDG_DATA_HOME", home.filePath(QStringLiteral("data")));
    const EnvironmentSetting dataDirs("XDG_DATA_DIRS", home.filePath(QStringLiteral("none")));

    // What a first start, with no settings file at all, starts with: the defaults as the window applies them.
    FakeUi firstUi;
    const StartedRun first = startAndClose(home.filePath(QStringLiteral("first")), firstUi);
    QVERIFY2(first.started, qPrintable(firstUi.texts().join(u'\n')));
    QCOMPARE(firstUi.messages.size(), 0);
    QVERIFY2(whatStandsAt(home.filePath(QStringLiteral("first/velluna/velluna.ini"))).startsWith(QStringLiteral("a file")),
             "a start with no settings file saves one at its close");

    const QString config = home.filePath(QStringLiteral("config"));
    const QString path = SettingsStore(config).location(QStringLiteral("velluna"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"pipe")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    if (kind == u"folder")
        QVERIFY(QDir().mkpath(path));
    if (kind == u"dangling")
        QVERIFY(QFile::link(QFileInfo(path).absolutePath() + QStringLiteral("/gone.ini"), path));
    if (kind == u"device")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    const QString before = whatStandsAt(path);

    FakeUi ui;
    const StartedRun run = startAndClose(config, ui);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.started, qPrintable(ui.texts().join(u'\n')));
    QCOMPARE(run.display, first.display);
    QCOMPARE(run.community, defaultCommunityName());
    QCOMPARE(run.bookmarks, BookmarkTable());
    // One message, at the start, naming the path; the close says nothing more.
    QCOMPARE(ui.messages.size(), 1);
    const Message &message = ui.messages.first();
    QCOMPARE(message.icon, MessageIcon::Exclamation);
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(path) + QStringLiteral(": it is ") + said), qPrintable(message.text));
    QVERIFY2(message.text.contains(QStringLiteral("could not be read")), qPrintable(message.text));
    QVERIFY2(message.text.contains(QStringLiteral("will not be saved there")), qPrintable(message.text));
    QCOMPARE(whatStandsAt(path), before);
    QCOMPARE(whatStandsAt(QFileInfo(path).absolutePath()), QStringLiteral("a folder holding [velluna.ini]"));
}

QTEST_MAIN(BadSettingsTest)
#include "test_badsettings.moc"
