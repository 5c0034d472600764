/*
 * Checks the export of the current page to a text file, from the menu item through the save dialog
 * and the overwrite question to the bytes on disk. File names and answers are queued in the
 * fixture before the menu item is triggered, and the recorded requests and messages are examined
 * afterwards. The rule for when a note is written is also tested on its own. Failed writes are
 * provoked for real by two guard classes, which change the process's user or its file size limit
 * for one block and restore it on leaving.
 */
#include "common/textbox.h"
#include "output/outputtools.h"
#include "output/printing.h"
#include "output/pageexport.h"
#include "reader/readerfixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file; the expected contents
// below are never empty, so a missing file still fails the comparison.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from the function it stands in, so this helper has to return void, and a failure
// here ends the helper but not the test that called it.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Only the first section can carry the note. A reader made with 2 shows both sections on one page,
// with 1 only the first.
std::vector<TestRow> rowsWithNote(const QVariant &note)
{
    return {{1, QStringLiteral("XII"), 34, QStringLiteral("Love is the light."), note},
            {2, QStringLiteral("XIII"), 35, QStringLiteral("Patience is a door."), QVariant()}};
}

// Root writes wherever it likes; a read-only folder only holds against an ordinary user, so the write is
// made as one for the span of the export.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        // Only the effective user changes. The real user stays root, and that is what allows the
        // destructor to switch back. When the tests already run as an ordinary user nothing is
        // switched, and the flag keeps the destructor from trying.
        if (geteuid() == 0)
            m_switched = seteuid(65534) == 0;
    }
    ~AsOrdinaryUser()
    {
        // Carrying on as the wrong user would make later tests fail for reasons of their own, so
        // the run is aborted instead.
        if (m_switched && seteuid(0) != 0)
            qFatal("could not return to the test's own user");
    }
    // A copy would restore the user a second time, and too early if it went out of scope first.
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

private:
    bool m_switched = false;
};

// Files stop growing past a few bytes: the disk is full as far as this process can tell.
class FullDisk
{
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process when a write passes the limit. Once it is ignored,
        // the write fails with an error that the export can report. This comes before the limit is
        // lowered, so there is no moment when a write could kill the test.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary
        // process could not raise it again. Eight bytes are fewer than the exported page needs.
        small.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        // The limit applies to regular files written anywhere in the process, so it is lifted
        // first, and only then does the signal get its old handler back.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void exactBytes_data()
    {
        QTest::addColumn<QVariant>("note");
        QTest::addColumn<QByteArray>("tail");
        // Each section is followed by a blank line, which is why the page text itself already ends
        // with two line ends.
        const QByteArray page = "Love is the light.\r\n\r\nPatience is a door.\r\n\r\n";
        // After the page comes one line end, then either another one or the note under its
        // heading. Without a note the file therefore closes with four line ends in a row.
        QTest::newRow("no note") << QVariant() << page + "\r\n\r\n";
        QTest::newRow("empty note") << QVariant(QString()) << page + "\r\n\r\n";
        QTest::newRow("single blank") << QVariant(QStringLiteral(" ")) << page + "\r\n\r\n";
        // Two characters are the shortest note that is written; the single blank in the row above
        // is still treated as no note.
        QTest::newRow("two characters") << QVariant(QStringLiteral("ok")) << page + "\r\nYour Note:\r\nok\r\n";
        QTest::newRow("note of two lines") << QVariant(QStringLiteral("Read again.\r\nAt dawn."))
                                           << page + "\r\nYour Note:\r\nRead again.\r\nAt dawn.\r\n";
    }

    void exactBytes()
    {
        QFETCH(QVariant, note);
        QFETCH(QByteArray, tail);
        Reader r(rowsWithNote(note), 2);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        QVERIFY(r.item("mnuFile_2")->isEnabled());
        const QString path = r.home.filePath(QStringLiteral("page.txt"));
        r.ui.saveFileNames = {path};

        r.item("mnuFile_2")->trigger();

        // The heading is the caption as it stands, two blanks before the pages.
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: XII  pp.34-35"));
        QCOMPARE(readAll(path), QByteArray("Lumivane - Section: XII  pp.34-35\r\n\r\n") + tail);
        QVERIFY(r.ui.messages.isEmpty());
    }

    void fileTextRule_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one character is no note") << QStringLiteral("x") << QStringLiteral("C\r\n\r\nP\r\n\r\n");
        QTest::newRow("two characters are") << QStringLiteral("xy")
                                            << QStringLiteral("C\r\n\r\nP\r\nYour Note:\r\nxy\r\n");
        // Only the length counts and nothing is trimmed, so two blanks are written out like other
        // notes.
        QTest::newRow("two blanks are") << QStringLiteral("  ") << QStringLiteral("C\r\n\r\nP\r\nYour Note:\r\n  \r\n");
    }

    void fileTextRule()
    {
        QFETCH(QString, note);
        QFETCH(QString, expected);
        QCOMPARE(PageExport::fileText(QStringLiteral("C"), QStringLiteral("P"), note), expected);
    }

    void saveDialogRequest()
    {
        Reader r(rowsWithNote(QVariant()), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        const QString first = r.home.filePath(QStringLiteral("first.txt"));
        r.ui.saveFileNames = {first};
        r.item("mnuFile_2")->trigger();
        // The first name has been used up, so this second request gets none.
        r.item("mnuFile_2")->trigger(); // cancelled: the queue has run dry

        QCOMPARE(r.ui.saveRequests.size(), 2);
        const SaveFileRequest &opened = r.ui.saveRequests.at(0);
        QCOMPARE(opened.title, QStringLiteral("Save current page as text"));
        QCOMPARE(opened.filter, QStringLiteral("Text File (*.txt)"));
        QCOMPARE(opened.folder, QDir::homePath());
        QCOMPARE(opened.fileName, QString());
        // The name chosen the first time is offered again.
        QCOMPARE(r.ui.saveRequests.at(1).fileName, first);
        // The name offered the second time belongs to an existing file, yet cancelling must not
        // lead to the overwrite question.
        QVERIFY(r.ui.messages.isEmpty());
        QCOMPARE(QDir(r.home.path()).entryList({QStringLiteral("*.txt")}, QDir::Files), QStringList{QStringLiteral("first.txt")});
    }

    void overwrite_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes replaces the file") << true;
        QTest::newRow("No leaves it as it was") << false;
    }

    void overwrite()
    {
        QFETCH(bool, yes);
        Reader r(rowsWithNote(QVariant()), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        const QString path = r.home.filePath(QStringLiteral("kept.txt"));
        // The old text is longer than the new page, so a write that did not cut the file short
        // would leave a visible tail.
        writeRaw(path, "an older page that is longer than the new one will be, by quite a way");
        r.ui.saveFileNames = {path};
        r.ui.queueAnswer(yes ? MessageAnswer::Yes : MessageAnswer::No);

        r.item("mnuFile_2")->trigger();

        QCOMPARE(r.ui.messages.size(), 1);
        QCOMPARE(r.ui.messages.at(0), (Message{QStringLiteral("File Exists. Overwrite it?"), MessageIcon::Question,
                                               MessageButtons::YesNo, QStringLiteral("Lumivane")}));
        const QByteArray expected = yes ? r.window->windowTitle().toLatin1() + "\r\n\r\nLove is the light.\r\n\r\n\r\n\r\n"
                                        : QByteArray("an older page that is longer than the new one will be, by quite a way");
        QCOMPARE(readAll(path), expected);
    }

    void nameWithoutExtensionIsUsedAsTyped()
    {
        Reader r(rowsWithNote(QVariant()), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        const QString path = r.home.filePath(QStringLiteral("mypage"));
        r.ui.saveFileNames = {path};
        r.item("mnuFile_2")->trigger();
        QVERIFY(QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".txt")));
        QVERIFY(r.ui.messages.isEmpty());
    }

    void failedWriteWarnsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("read-only folder") << QStringLiteral("readonly");
        QTest::newRow("full disk") << QStringLiteral("full");
    }

    void failedWriteWarnsAndKeepsTheOldFile()
    {
        QFETCH(QString, cause);
        Reader r(rowsWithNote(QVariant()), 1);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        // The switched user is neither the owner nor in need of write access here, but must be
        // able to pass through the home folder to reach the one inside it.
        QVERIFY(QFile::setPermissions(r.home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadOther | QFile::ExeOther));
        const QString folder = r.home.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/page.txt");
        const QByteArray old = "the page saved last week";
        writeRaw(path, old);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        r.ui.saveFileNames = {path};

        if (cause == QLatin1String("readonly")) {
            // The file itself stays writable for its owner; it is the folder that refuses new
            // entries.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            // The guard lives only to the end of this block, so the permissions below are put back
            // by the folder's owner again.
            AsOrdinaryUser user;
            r.item("mnuFile_2")->trigger();
        } else {
            FullDisk full;
            r.item("mnuFile_2")->trigger();
        }
        // Write access has to return before the folder's contents can be deleted.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // No answer was queued for the question, yet the warning after it shows that the export
        // went on to the write.
        QCOMPARE(r.ui.messages.size(), 2);
        QCOMPARE(r.ui.messages.at(0).text, QStringLiteral("File Exists. Overwrite it?"));
        const Message &warning = r.ui.messages.at(1);
        QCOMPARE(warning.icon, MessageIcon::Exclamation);
        QCOMPARE(warning.buttons, MessageButtons::Ok);
        QCOMPARE(warning.title, QStringLiteral("Lumivane"));
        QVERIFY2(warning.text.contains(QDir::toNativeSeparators(path)), qPrintable(warning.text));
        QVERIFY2(warning.text.contains(u':'), qPrintable(warning.text)); // the system's reason follows
        QCOMPARE(readAll(path), old);
        // Hidden files are listed too, so a half-written temporary file left beside the old page
        // would be noticed.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.txt")});
    }
};

QTEST_MAIN(TestExport)
#include "test_export.moc"
