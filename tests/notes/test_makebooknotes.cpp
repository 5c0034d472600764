/*
 * Runs the makebook program as a separate process against small temporary books, then checks its
 * exit code, its two output streams and the bytes left on disk. A test builds its books from
 * homeRows() or roadRows(); where notes must travel, one book is exported to a Markdown file and
 * that file is imported into the other. Results are read back note by note with storedNote(), or
 * the whole book is compared with bytes taken before the run. Each test has its own temporary
 * folder, which serves as XDG_RUNTIME_DIR and holds the notes files, so no state passes between
 * tests.
 */
#include "store/bookfacts.h"
#include "app/runningreader.h"
#include "notes/notesfile.h"
#include "notes/notesmarkdown.h"
#include "store/bookconnection.h"
#include "store/booknotes.h"
#include "support/readingfixture.h"
#include "support/testbook.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>


namespace {

struct Run
{
    // Stays -1 when makebook could not be started, crashed or ran out of time, so a check for 0, 1
    // or 2 fails instead of passing by chance.
    int exitCode = -1;
    QString out;
    QString err;
};

// makebook as its users run it; `runtime` stands for $XDG_RUNTIME_DIR, where readers keep their locks.
Run runMakebook(const QStringList &arguments, const QString &runtime)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only this one variable is replaced. The rest of the environment is inherited, so the program
    // still finds what it needs to start.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MAKEBOOK_PATH), arguments);
    Run run;
    // waitForFinished() is false after two minutes and also when the program never started; a
    // crash is caught by the exit status. In these cases the reason goes into err, which the
    // QVERIFY2 checks print.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = QStringLiteral("makebook did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives a marker text and not an empty array, so a missing output
    // differs from an empty one in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening with WriteOnly empties an existing file first. The QFile is closed on return, so a
    // makebook started afterwards finds the bytes on disk.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::vector<NoteRecord> notesOf(const QString &book)
{
    BookConnection connection;
    std::vector<NoteRecord> notes;
    // A failure is only a warning here; the list then lacks the book's notes and the caller's
    // comparison reports the difference.
    if (!connection.open(book) || !BookNotes::readAll(connection, notes, true))
        qWarning("%s cannot be read", qPrintable(book));
    return notes;
}

// The copy at home: notes on I, II, the preface and IV (a note with a heading-like line).
std::vector<TestRow> homeRows()
{
    // The values are ID, section, page, text and note. The preface has a null section, which the
    // export writes as "Section -"; section III has a null note and so gets no heading in the
    // file.
    return {{1, QVariant(), 1, QStringLiteral("Preface"), QStringLiteral("On the preface")},
            {2, QStringLiteral("I"), 3, body(1), QStringLiteral("Same in both")},
            {3, QStringLiteral("II"), 3, body(2), QStringLiteral("Home's thought\r\n## not a heading")},
            {4, QStringLiteral("III"), 4, body(3), QVariant()},
            {5, QStringLiteral("IV"), 5, body(4), QStringLiteral("Only home has section IV")}};
}

// The copy on the road: no preface note, the same note on I, its own on II, and no section IV at all.
std::vector<TestRow> roadRows()
{
    // Together with homeRows() this gives one case of each import result: an empty note to fill
    // (preface), an equal note (I), a differing note (II) and a section that is not there (IV).
    // The single blank on III is what an emptied note looks like, and an import that brings
    // nothing for III must leave it alone.
    return {{1, QVariant(), 1, QStringLiteral("Preface"), QVariant()},
            {2, QStringLiteral("I"), 3, body(1), QStringLiteral("Same in both")},
            {3, QStringLiteral("II"), 3, body(2), QStringLiteral("Road's thought")},
            {4, QStringLiteral("III"), 4, body(3), QStringLiteral(" ")}};
}


} // namespace

class TestMakebookNotes : public QObject
{
    Q_OBJECT

private slots:
    void exportsWhatTheWindowExports()
    {
        QTemporaryDir run;
        TestBook home(homeRows());
        const QString out = run.filePath(QStringLiteral("notes.md"));
        const Run exported = runMakebook({QStringLiteral("--export-notes"), home.path(), out}, run.path());
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        QCOMPARE(exported.out, QString());
        // The file must equal, byte for byte, what markdown() makes of the same book's title and
        // notes, so the command line and the library cannot drift apart. The two checks below pin
        // details that such a comparison would miss if both sides changed together.
        QCOMPARE(bytesOf(out), NotesMarkdown::markdown(QString::fromLatin1(BookFacts::sampleTitle), notesOf(home.path())));
        QVERIFY(bytesOf(out).contains("## Section -, page 1\n\nOn the preface\n"));
        // A note line that looks like a heading is written with a backslash before it. Without
        // that, an import would take it for the start of another section; the import test shows
        // the backslash gone again in the stored note.
        QVERIFY(bytesOf(out).contains("\n\\## not a heading\n"));
    }

    void importsIntoAnotherCopyAndTwiceChangesNothing()
    {
        QTemporaryDir run;
        TestBook home(homeRows());
        TestBook road(roadRows());
        const QString file = run.filePath(QStringLiteral("home.md"));
        QCOMPARE(runMakebook({QStringLiteral("--export-notes"), home.path(), file}, run.path()).exitCode, 0);

        const Run first = runMakebook({QStringLiteral("--import-notes"), road.path(), file}, run.path());
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QCOMPARE(first.out, QStringLiteral("1 added, 1 already there, 1 joined, 1 skipped\n"));
        // Section IV is not in this copy: its heading is named by its line and left out.
        const int line = int(bytesOf(file).left(bytesOf(file).indexOf("## Section IV")).count('\n')) + 1;
        QCOMPARE(first.err, file + QStringLiteral(":%1: skipped: the book has no Section IV, page 5\n").arg(line));
        QCOMPARE(storedNote(road.path(), 1), QVariant(QStringLiteral("On the preface")));
        QCOMPARE(storedNote(road.path(), 2), QVariant(QStringLiteral("Same in both")));
        // A joined note keeps the book's own words first, then a separator line, then the imported
        // words, with CRLF between lines. The heading-like line is back without its backslash.
        QCOMPARE(storedNote(road.path(), 3),
                 QVariant(QStringLiteral("Road's thought\r\n----- imported\r\nHome's thought\r\n## not a heading")));
        QCOMPARE(storedNote(road.path(), 4), QVariant(QStringLiteral(" ")));

        // Taken after the first import, so the comparison below shows that the second one leaves
        // the book file unchanged to the byte.
        const QByteArray merged = bytesOf(road.path());
        const Run second = runMakebook({QStringLiteral("--import-notes"), road.path(), file}, run.path());
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        // Section II now counts as already there, since the joined note contains the imported one.
        // If it were compared as a whole, each repeated import would append the same words again.
        QCOMPARE(second.out, QStringLiteral("0 added, 3 already there, 0 joined, 1 skipped\n"));
        QVERIFY(bytesOf(road.path()) == merged);
    }

    void refusesAnExistingOutUnlessForced()
    {
        QTemporaryDir run;
        TestBook home(homeRows());
        const QString out = run.filePath(QStringLiteral("notes.md"));
        QVERIFY(writeFile(out, "kept\n"));
        const Run refused = runMakebook({QStringLiteral("--export-notes"), home.path(), out}, run.path());
        // An output file that already exists has an exit code of its own, 2; the other refusals
        // tested here give 1.
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.err.contains(QStringLiteral("use --force")), qPrintable(refused.err));
        QCOMPARE(bytesOf(out), QByteArray("kept\n"));

        const Run forced = runMakebook({QStringLiteral("--export-notes"), home.path(), out, QStringLiteral("--force")},
                                       run.path());
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.err));
        QVERIFY(bytesOf(out).startsWith("# Notes on "));
        // --force permits replacing an old output file, but not the book that is being exported.
        // The header check shows that the book is still a database afterwards.
        const Run overBook = runMakebook({QStringLiteral("--export-notes"), home.path(), home.path(),
                                          QStringLiteral("--force")},
                                         run.path());
        QCOMPARE(overBook.exitCode, 1);
        QVERIFY(bytesOf(home.path()).startsWith("SQLite format 3"));
    }

    // Qt Test calls this first and then runs the test of the same name once for each row. The
    // column "says" is the text that must directly follow the file's path in the error message.
    void aFileThatCannotBeReadWholeChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("says");
        const QByteArray good = "# Notes on Lumivane: Study Tool\n\n## Section -, page 1\n\nnew\n\n"
                                "## Section III, page 4\n\nalso new\n\n<!-- end of notes -->\n";
        QTest::newRow("not UTF-8") << QByteArray(good).replace("also", "\xFF\xFE") << QStringLiteral(":9: the line is not UTF-8");
        QTest::newRow("cut short") << good.left(good.size() - 12) << QStringLiteral(":11: the file does not end with the line");
        QTest::newRow("no title line") << good.mid(good.indexOf("##")) << QStringLiteral(":1: the file does not begin");
        // The length is given because the text ends in a NUL byte, where a plain C string would
        // stop.
        QTest::newRow("a book, not a notes file") << QByteArray("SQLite format 3\0", 16) << QStringLiteral(":1:");
        // Refused by its size, before a byte of it is read: the same notes, padded past the bound.
        QTest::newRow("larger than a notes file may be")
            << good + QByteArray(NotesFile::maxReadBytes, '\n')
            << QStringLiteral(" is larger than the 64 MB a notes file may be");
    }

    void aFileThatCannotBeReadWholeChangesNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, says);
        QTemporaryDir run;
        TestBook road(roadRows());
        const QString in = run.filePath(QStringLiteral("in.md"));
        QVERIFY(writeFile(in, file));
        const QByteArray before = bytesOf(road.path());
        const Run refused = runMakebook({QStringLiteral("--import-notes"), road.path(), in}, run.path());
        QCOMPARE(refused.exitCode, 1);
        // The path and the text are joined without a gap, so ":9:" must come straight after the
        // file name. The output is cut to 2000 characters to keep a failure readable.
        QVERIFY2(refused.err.contains(in + says), qPrintable(refused.err.left(2000)));
        QVERIFY2(refused.err.contains(QStringLiteral("Nothing was imported")), qPrintable(refused.err));
        // The count line belongs to a completed import, so a refused one prints nothing on
        // standard output.
        QCOMPARE(refused.out, QString());
        QVERIFY(bytesOf(road.path()) == before);
    }

    // A book with a trigger of its own on tblMain takes no notes in; written out as a source and made
    // again, it is a clean book with every note it had.
    void aBookOfForeignTriggersIsMadeCleanWithItsNotes()
    {
        QTemporaryDir run;
        TestBook road(roadRows());
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open_v2(road.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            // After a note is updated, this trigger sets the notes of all other rows to NULL.
            // Saving a note on the preface would thus wipe the notes on I, II and III.
            QCOMPARE(sqlite3_exec(db,
                                  "CREATE TRIGGER tblMainTidy AFTER UPDATE OF note ON tblMain BEGIN UPDATE tblMain "
                                  "SET note=NULL WHERE ID <> NEW.ID; END;",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            // The connection is closed before the book's bytes are taken and before makebook opens
            // it.
            sqlite3_close(db);
        }
        TestBook home(homeRows());
        const QString notes = run.filePath(QStringLiteral("home.md"));
        QCOMPARE(runMakebook({QStringLiteral("--export-notes"), home.path(), notes}, run.path()).exitCode, 0);
        const QByteArray before = bytesOf(road.path());
        const Run refused = runMakebook({QStringLiteral("--import-notes"), road.path(), notes}, run.path());
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.startsWith(QStringLiteral("makebook: The notes cannot be imported into %1: the book is "
                                                       "open for reading only, since it holds the trigger tblMainTidy "
                                                       "on tblMain, which Lumivane did not put there. Nothing was "
                                                       "imported.\n")
                                            .arg(road.path())),
                 qPrintable(refused.err));
        // The message also prints the two commands that lead out of this state. The rest of the
        // test runs these same two steps, so the advice is proved to work.
        QVERIFY2(refused.err.contains(QStringLiteral("\n    makebook --to-text \"%1\" out.txt\n    makebook out.txt NEW.mdb\n")
                                          .arg(road.path())),
                 qPrintable(refused.err));
        QVERIFY(bytesOf(road.path()) == before);

        const QString source = run.filePath(QStringLiteral("out.txt"));
        const QString clean = run.filePath(QStringLiteral("NEW.mdb"));
        const Run written = runMakebook({QStringLiteral("--to-text"), road.path(), source}, run.path());
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        const Run made = runMakebook({source, clean}, run.path());
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        QVERIFY(bytesOf(road.path()) == before);
        BookConnection opened;
        // isWritable() is the counterpart of the refusal above: the rebuilt book no longer holds
        // the trigger that made the first one read-only. The connection is closed before makebook
        // gets the book.
        QVERIFY(opened.open(clean));
        QVERIFY(opened.isWritable());
        opened.close();
        // Compares the null note of the preface and the single blank of III too, so neither may
        // turn into the other on the way through the text file.
        for (qint64 id : {1, 2, 3, 4})
            QCOMPARE(storedNote(clean, id), storedNote(road.path(), id));
        QCOMPARE(storedNote(clean, 3), QVariant(QStringLiteral("Road's thought")));
        const Run imported = runMakebook({QStringLiteral("--import-notes"), clean, notes}, run.path());
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(storedNote(clean, 1), QVariant(QStringLiteral("On the preface")));
        // Had the trigger survived, adding the preface note would have set this one to NULL.
        QCOMPARE(storedNote(clean, 2), QVariant(QStringLiteral("Same in both")));
    }

    void oneCommandAtATime()
    {
        QTemporaryDir run;
        TestBook road(roadRows());
        const QByteArray before = bytesOf(road.path());
        const Run both = runMakebook({QStringLiteral("--export-notes"), QStringLiteral("--import-notes"), road.path(),
                                      run.filePath(QStringLiteral("n.md"))},
                                     run.path());
        // The file n.md does not exist beforehand, so its absence afterwards shows that the export
        // half did not run, and the unchanged book shows the same for the import.
        QCOMPARE(both.exitCode, 1);
        QVERIFY2(both.err.contains(QStringLiteral("only one of")), qPrintable(both.err));
        QVERIFY(!QFile::exists(run.filePath(QStringLiteral("n.md"))));
        QVERIFY(bytesOf(road.path()) == before);
    }

    // The reader's lock folder is "lumivane" inside the folder that makebook gets as
    // XDG_RUNTIME_DIR. The two must agree, or makebook would not see the lock. The path has the
    // form /tmp/a/../a/b.mdb for /tmp/a/b.mdb, so comparing the paths as text would not be enough
    // to find the reader.
    void refusedWhileAReaderHasTheBook()
    {
        QTemporaryDir run;
        TestBook home(homeRows());
        TestBook road(roadRows());
        const QString file = run.filePath(QStringLiteral("home.md"));
        QCOMPARE(runMakebook({QStringLiteral("--export-notes"), home.path(), file}, run.path()).exitCode, 0);
        const QByteArray before = bytesOf(road.path());
        {
            // The reader holds the book by another way to the same file.
            RunningReader reader(run.path() + QStringLiteral("/lumivane"), road.folder() + QStringLiteral("/../") +
                                                 QFileInfo(road.folder()).fileName() + QLatin1Char('/') +
                                                 QFileInfo(road.path()).fileName());
            // The reader is a process of its own and needs time to come up, so the test polls for
            // up to ten seconds before it starts the import.
            QTRY_VERIFY_WITH_TIMEOUT(reader.settled(), 10000);
            QVERIFY(reader.isRunning());
            const Run refused = runMakebook({QStringLiteral("--import-notes"), road.path(), file}, run.path());
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(QStringLiteral("open in a running reader (lockholder, process %1)")
                                              .arg(reader.pid())),
                     qPrintable(refused.err));
            QCOMPARE(refused.out, QString());
            QVERIFY(bytesOf(road.path()) == before);
            // Reading the notes out is no write, and is not kept from the book.
            QCOMPARE(runMakebook({QStringLiteral("--export-notes"), road.path(), run.filePath(QStringLiteral("o.md"))},
                                 run.path())
                         .exitCode,
                     0);
        }
        // Once the reader has ended, the same import goes in.
        const Run imported = runMakebook({QStringLiteral("--import-notes"), road.path(), file}, run.path());
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QCOMPARE(storedNote(road.path(), 1), QVariant(QStringLiteral("On the preface")));
    }
};

// The Q_OBJECT class is defined in this .cpp file, so the moc output must be included after it, or
// its meta-object code would be missing at link time.
QTEST_MAIN(TestMakebookNotes)
#include "test_makebooknotes.moc"
