/*
 * Starts the reader with an Access file where its book should be, and checks the question asked,
 * the messages, the window and the files left in the folder. A test builds an AccessReader, queues
 * the answer, and only then calls start(), which asks the question. Yes leads to a conversion that
 * leaves the original under a backup name; No, or a conversion that fails, ends in a critical
 * message with the original bytes still in place. A full disk is imitated by a limit on file size,
 * which needs the signal setup in initTestCase().
 */
#include "common/textbox.h"
#include "import/accessconversion.h"
#include "jetfixtures.h"
#include "reader/readerfixture.h"
#include "store/bookconnection.h"

#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {
const QString title = QStringLiteral("Lumivane");
// Follows both the refusal after No and the report of a failed conversion, so the expected texts
// are put together with it.
const QString closing = QStringLiteral("\r\n\r\nLumivane will now close.");
const QString backupName = QStringLiteral("velluna-access-original.mdb");

// A reader whose data folder holds an old Access book where Lumivane looks first.
struct AccessReader : Reader
{
    explicit AccessReader(const QString &fixture) : Reader({{1, QStringLiteral("I"), 3, QStringLiteral("x"), QVariant()}})
    {
        // QFile::copy() does not overwrite, so a book the base class left at this path would
        // otherwise stay and the fixture would never arrive.
        QFile::remove(path);
        QFile::copy(JetFixtures::path(fixture), path);
        // The copy takes over the fixture's permissions, which may be read-only in some checkouts.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        original = JetFixtures::bytes(path);
    }
    QString folder() const { return QFileInfo(path).absolutePath(); }

    // The file's bytes before start(), for the checks that nothing changed. A test that rewrites
    // the file must update this as well.
    QByteArray original;
};

// Limits the size of files this process may write for as long as the object lives; the destructor
// restores the earlier limit. It cannot be copied, since a second object would restore the limit a
// second time, perhaps too early.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit capped = m_saved;
        // Only the soft limit goes down. An ordinary process cannot raise a lowered hard limit
        // again, so the destructor could not undo that.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

private:
    rlimit m_saved{};
};
}

class TestAccessStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with an error instead, and the code under test can report
        // it.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void yesConvertsTheBookAndOpensItWithEveryNote()
    {
        AccessReader r(JetFixtures::velluna);
        // Taken before start(), while the path still holds the Access file; afterwards the
        // converted book is there.
        const QString question = AccessConversion(r.path).question();
        r.ui.queueAnswer(MessageAnswer::Yes);
        QVERIFY(r.start());

        QCOMPARE(r.ui.messages.size(), 1);
        QCOMPARE(r.ui.messages.at(0), (Message{question, MessageIcon::Question, MessageButtons::YesNo, title}));
        QVERIFY(r.ui.busyCalls > 0);
        // Back at zero, so each busy state that was entered has also been left.
        QCOMPARE(r.ui.busyDepth, 0);

        QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: I  pp.3-9"));
        QVERIFY(r.window->pagePane()->text().startsWith(QStringLiteral("Say: the lamp is lit")));
        QCOMPARE(r.window->notePane()->text(), QString());
        // The single space at id 6 fails a conversion that trims notes. QCOMPARE treats null and
        // empty strings as equal, so id 5 shows only that the pane is empty.
        const QList<std::pair<qint64, QString>> notes = {
            {12, "Read this at the feast"}, {100, "Café \u2014 naïve"}, {130, "The servant's portion, see page 250"},
            {184, "Last passage of the book"}, {6, " "}, {5, ""}};
        for (const auto &[id, note] : notes) {
            QVERIFY(r.reading.goTo(id));
            QCOMPARE(r.window->notePane()->text(), note);
        }

        // The exact list also rules out temporary files left behind by the conversion.
        QCOMPARE(JetFixtures::entries(r.folder()), (QStringList{backupName, QStringLiteral("velluna.mdb")}));
        QCOMPARE(JetFixtures::bytes(r.folder() + QLatin1Char('/') + backupName), r.original);
        QCOMPARE(BookConnection::fileFormat(r.path), BookFileFormat::SQLite);
    }

    void theConvertedBookOpensNextTimeWithoutAQuestion()
    {
        AccessReader r(JetFixtures::velluna);
        r.ui.queueAnswer(MessageAnswer::Yes);
        QVERIFY(r.start());
        QVERIFY(r.reading.goTo(33));
        QCOMPARE(r.window->notePane()->text(), QStringLiteral("Memorise the second paragraph"));

        // Forgets the question of the first start, so that the count of zero below covers the
        // second opening alone.
        r.ui.clear();
        // A second session and window over the same places play the next start, in the order
        // LoadDataBase(), load(), openBook().
        ReadingSession reading(r.session.display.values());
        MainWindow again(r.session, r.ui, reading);
        QVERIFY(LoadDataBase(r.places, r.ui, reading));
        again.load();
        QVERIFY(openBook(r.ui, reading));
        QCOMPARE(r.ui.messages.size(), 0);
        QCOMPARE(reading.sectionCount(), 184);
        QCOMPARE(JetFixtures::entries(r.folder()), (QStringList{backupName, QStringLiteral("velluna.mdb")}));
    }

    void noEndsAsForAFileThatIsNoBook()
    {
        AccessReader r(JetFixtures::velluna);
        // The expected wording comes from opening the same file directly, so answering No must end
        // in the very message BookConnection gives.
        BookConnection probe;
        const QString refusal = probe.open(r.path).message();
        QVERIFY(refusal.contains(QStringLiteral("Microsoft Access book file")));
        r.ui.queueAnswer(MessageAnswer::No);
        QVERIFY(!r.start());

        QCOMPARE(r.ui.messages.size(), 2);
        QCOMPARE(r.ui.messages.at(0).icon, MessageIcon::Question);
        QCOMPARE(r.ui.messages.at(1), (Message{refusal + closing, MessageIcon::Critical, MessageButtons::Ok, title}));
        QCOMPARE(r.ui.busyCalls, 0);
        QCOMPARE(JetFixtures::bytes(r.path), r.original);
        QCOMPARE(JetFixtures::entries(r.folder()), QStringList{QStringLiteral("velluna.mdb")});
    }

    void aConversionThatFailsSaysWhatFailedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("fixture"); // empty: an ACE header over nothing
        QTest::addColumn<bool>("diskFills");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no tblMain") << JetFixtures::noTblMain << false << "Jet 4 format"
                                    << "it has no table tblMain (its only table is Contacts)";
        QTest::newRow("made by Access 97") << JetFixtures::access97 << false << "Jet 3 format" << "it has no table tblMain";
        QTest::newRow("an ACE file libmdb cannot read") << QString() << false << "ACE format, from Access 2007 or later"
                                                        << "its list of tables cannot be read";
        // The reason ends at the colon because the test compares only the start of the text; what
        // follows it may vary.
        QTest::newRow("the disk fills while the new book is written") << JetFixtures::velluna << true << "Jet 4 format"
                                                                      << "the new book could not be written: ";
    }

    void aConversionThatFailsSaysWhatFailedAndChangesNothing()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, diskFills);
        QFETCH(QString, format);
        QFETCH(QString, reason);
        AccessReader r(fixture.isEmpty() ? JetFixtures::velluna : fixture);
        if (fixture.isEmpty()) {
            // 21 bytes: four leading ones, the 15-character signature, a NUL at offset 19 and
            // version 3 at offset 20. Zeros then fill four pages of 4096, so the header looks like
            // ACE but no table list follows.
            QByteArray ace("\x00\x01\x00\x00Standard ACE DB\x00\x03", 21);
            ace += QByteArray(4 * 4096 - ace.size(), '\0');
            QVERIFY(JetFixtures::write(r.path, ace));
            // Without this the final comparison would expect the bytes of the velluna fixture,
            // which were just overwritten.
            r.original = ace;
        }
        r.ui.queueAnswer(MessageAnswer::Yes);
        bool started = false;
        {
            // Filled only for the row that needs it. The block ends right after start(), so the
            // checks below, and any log written for them, run without the 65536-byte limit.
            std::optional<FileSizeCap> cap;
            if (diskFills)
                cap.emplace(64 * 1024);
            started = r.start();
        }
        QVERIFY(!started);

        QCOMPARE(r.ui.messages.size(), 2);
        QVERIFY2(r.ui.messages.at(0).text.contains(format), qPrintable(r.ui.messages.at(0).text));
        const Message failure = r.ui.messages.at(1);
        QCOMPARE(failure.icon, MessageIcon::Critical);
        QCOMPARE(failure.buttons, MessageButtons::Ok);
        QCOMPARE(failure.title, title);
        const QString prefix = QStringLiteral("The Access book %1 could not be converted: ").arg(QDir::toNativeSeparators(r.path));
        QVERIFY2(failure.text.startsWith(prefix + reason), qPrintable(failure.text));
        QVERIFY2(failure.text.endsWith(QStringLiteral("The original file is unchanged.") + closing), qPrintable(failure.text));
        QCOMPARE(r.ui.busyDepth, 0);

        QCOMPARE(JetFixtures::bytes(r.path), r.original);
        // Neither a backup nor a partly written book may remain after a failure.
        QCOMPARE(JetFixtures::entries(r.folder()), QStringList{QStringLiteral("velluna.mdb")});
        QCOMPARE(r.window->windowTitle(), QStringLiteral("Zerani Folioset Product"));
    }
};

// The tests create a MainWindow, and widgets need the full application object that the guiless
// main does not make.
QTEST_MAIN(TestAccessStartup)
#include "test_accessstartup.moc"
