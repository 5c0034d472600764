/*
 * Runs the makebook program as a child process and checks what a user would see: its exit code,
 * its two output streams and the files it leaves. The tests work in temporary folders, write a
 * source or take a fixture, call runMakebook and then read the result back with readBookRows,
 * titleIn or the store's own classes. Exit code 0 means done, 1 a fault and 2 that OUT exists and
 * --force was not given. Folder listings are compared whole, so a forgotten temporary file fails a
 * test. goodSource, goodRows and goodSourceWrittenBack describe the same book and must be changed
 * together.
 */
#include "bookrows.h"
#include "import/jetfixtures.h"
#include "newbook/epubfile.h"
#include "store/bookconnection.h"
#include "store/checkedbooks.h"
#include "store/bookfacts.h"
#include "store/bookoutline.h"
#include "store/bookschema.h"
#include "support/testbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {
// The exit code stays -1 unless the process ended normally. No test expects -1, so a crash or a
// timeout cannot pass for a result.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// fileSizeCap > 0 caps every file makebook writes (RLIMIT_FSIZE), so that a write fails part way even for root;
// memoryCap > 0 caps its address space (RLIMIT_AS), so that unpacking what a file claims would fail.
Run runMakebook(const QStringList &arguments, rlim_t fileSizeCap = 0, rlim_t memoryCap = 0)
{
    QProcess process;
    if (fileSizeCap > 0 || memoryCap > 0) {
        // The modifier runs in the child after the fork and before makebook starts, so the limits
        // bind makebook and not the test process. An ignored signal stays ignored in the program
        // that is then started.
        process.setChildProcessModifier([fileSizeCap, memoryCap] {
            if (fileSizeCap > 0) {
                // Ignored, SIGXFSZ turns into an ordinary write error instead of killing the child.
                std::signal(SIGXFSZ, SIG_IGN);
                // Both the soft and the hard limit are set, in bytes.
                const rlimit cap{fileSizeCap, fileSizeCap};
                setrlimit(RLIMIT_FSIZE, &cap);
            }
            if (memoryCap > 0) {
                const rlimit cap{memoryCap, memoryCap};
                setrlimit(RLIMIT_AS, &cap);
            }
        });
    }
    process.start(QStringLiteral(MAKEBOOK_PATH), arguments);
    Run run;
    // Waits up to two minutes, as the time is in milliseconds. A child that was killed by a signal
    // counts as not finished, and the reason goes into err, where the tests that compare err first
    // will show it.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = QStringLiteral("makebook did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Opening for writing cuts the file to nothing first, so a shorter text leaves no tail of a longer
// one. The result is false if the file does not open or takes fewer bytes than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker keeps a file that cannot be opened apart from an empty one, so a missing output gives
// a plain difference in the comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Hidden entries are listed as well, so a temporary file whose name starts with a dot is seen.
// Sorting by name gives the fixed order the expected lists rely on.
QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Unlike entries(), this also asks for system entries. On Unix Qt counts a symbolic link that
// points nowhere among them, and would otherwise leave it out of the list.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The title the book file holds, read through the store; "(unreadable)" when it cannot be opened.
QString titleIn(const QString &path)
{
    // A book without a title gives an empty string, so the marker below is needed to tell it from
    // a file that could not be opened.
    BookConnection book;
    if (!book.open(path))
        return QStringLiteral("(unreadable)");
    return BookFacts::storedTitle(book);
}

QByteArray tinyHeaders(int count)
{
    QByteArray text = "# many tiny sections\n";
    for (int i = 0; i < count; ++i)
        text += "== - 1\n";
    return text;
}

// Every kind of line the format has: comments, blank runs, a section without a numeral, an empty
// body, quotes that would break SQL text, accents, and lines that look special but are body text.
const QByteArray goodSource = "# A comment before the first header\n"
                              "#another, without a space\n"
                              "\n"
                              "== I 3\n"
                              "First line of the first section.\n"
                              "Second line.\n"
                              "\n"
                              "==   -\t3  \n"
                              "\n"
                              "   \n"
                              "Body of a section without a numeral.\n"
                              "\n"
                              "\n"
                              "Second paragraph, after two blank lines.\n"
                              "\n"
                              "== IV 5\n"
                              "It's the soul's way: \xC3\x89liane's caf\xC3\xA9 in Z\xC3\xBCrich.\n"
                              "'); DROP TABLE tblMain; --\n"
                              "== XLIX 5\n"
                              "== MMMCMXCIX 12\n"
                              "# not a comment once a section has begun\n"
                              "  indented, with a trailing space \n";

// A row as the build should store it. The ID is not held here, because it follows from the
// position in the list, and neither is the note, because goodSource has none.
struct ExpectedRow
{
    QVariant roman;
    int page;
    QString body;
};

// Blank lines at the edges of a body are dropped and those inside it are kept: the second section
// loses its two leading blank lines but keeps both between its paragraphs, so three CR LF stand
// there. XLIX has no text at all, and the build test checks apart from this that its body is
// stored as empty text and not as NULL.
const QList<ExpectedRow> goodRows = {
    {QStringLiteral("I"), 3, QStringLiteral("First line of the first section.\r\nSecond line.")},
    {QVariant(), 3,
     QStringLiteral("Body of a section without a numeral.\r\n\r\n\r\nSecond paragraph, after two blank lines.")},
    {QStringLiteral("IV"), 5,
     QString::fromUtf8("It's the soul's way: \xC3\x89liane's caf\xC3\xA9 in Z\xC3\xBCrich.\r\n'); DROP TABLE tblMain; --")},
    {QStringLiteral("XLIX"), 5, QString()},
    {QStringLiteral("MMMCMXCIX"), 12,
     QStringLiteral("# not a comment once a section has begun\r\n  indented, with a trailing space ")},
};

// goodSource as --to-text writes it back: one form for each value, whatever way the source put it.
const QByteArray goodSourceWrittenBack = "# A Lumivane book source, written by makebook --to-text.\n"
                                         "# Build the book again with: makebook SOURCE.txt OUT.mdb\n"
                                         "\n== I 3\nFirst line of the first section.\nSecond line.\n"
                                         "\n== - 3\nBody of a section without a numeral.\n\n\nSecond paragraph, after two blank lines.\n"
                                         "\n== IV 5\nIt's the soul's way: \xC3\x89liane's caf\xC3\xA9 in Z\xC3\xBCrich.\n"
                                         "'); DROP TABLE tblMain; --\n"
                                         "\n== XLIX 5\n"
                                         "\n== MMMCMXCIX 12\n# not a comment once a section has begun\n  indented, with a trailing space \n";

// An invalid QVariant and an empty text give the same string, so validity has to be compared too.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.isValid() == b.isValid() && a.toString() == b.toString();
}

// Returns an empty string when the rows agree and otherwise what differs. A caller compares the
// result with QString(), so a failure prints the reason.
QString sameRows(const QList<BookRow> &a, const QList<BookRow> &b)
{
    if (a.size() != b.size())
        return QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const BookRow &x = a.at(i);
        const BookRow &y = b.at(i);
        if (x.id != y.id || x.page != y.page || !sameValue(x.roman, y.roman) || !sameValue(x.body, y.body)
            || !sameValue(x.note, y.note))
            return QStringLiteral("the rows with IDs %1 and %2 differ").arg(x.id).arg(y.id);
    }
    return {};
}

// The paths in the folder `folder` that the store's record of checked books holds.
QStringList checkedBooksIn(const QString &folder)
{
    QFile file(CheckedBooks::stateFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The trailing slash keeps a folder from matching another whose name merely begins the same
    // way, as /tmp/a does with /tmp/ab. The canonical path is used because the temporary folder
    // may be reached through a link, while the test expects canonical paths in the record.
    const QString inFolder = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    const QJsonArray books = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("books")).toArray();
    QStringList paths;
    // The record may hold books from elsewhere, such as those of other tests, so only paths inside
    // the folder are kept.
    for (const QJsonValue &book : books) {
        if (const QString path = book.toObject().value(QStringLiteral("path")).toString(); path.startsWith(inFolder))
            paths << path;
    }
    return paths;
}

}

// Each test makes its own temporary folder, which goes when the test ends, so no test depends on
// the files of another or on their order.
class TestMakebook : public QObject
{
    Q_OBJECT

private slots:
    // One book in four byte forms, all of which must give the same rows. The last form loses only
    // its final LF, so the blank that ends its last line is still there and must be kept.
    void buildsRowsFromGoodSource_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("LF line ends") << goodSource;
        QTest::newRow("CR LF line ends") << QByteArray(goodSource).replace("\n", "\r\n");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF") + goodSource;
        QTest::newRow("no final line end") << goodSource.chopped(1);
    }

    void buildsRowsFromGoodSource()
    {
        QFETCH(QByteArray, source);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString outPath = dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(writeFile(sourcePath, source));

        const Run run = runMakebook({sourcePath, outPath});
        // The error text is compared before the exit code here and in other tests, so a failed run
        // shows what makebook said and not just a number.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // One line says what the new book holds.
        QCOMPARE(run.out, QStringLiteral("Wrote 5 sections on pages 3\u201312 to %1\n").arg(outPath));

        // The table must be made with exactly the schema's statement, because SQLite keeps the
        // text of CREATE TABLE as it was given.
        QCOMPARE(storedTableSql(outPath), QString::fromLatin1(BookSchema::createTable));
        QString error;
        const QList<BookRow> rows = readBookRows(outPath, &error);
        QCOMPARE(error, QString());
        QCOMPARE(rows.size(), goodRows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const BookRow &row = rows.at(i);
            const ExpectedRow &expected = goodRows.at(i);
            // goodSource sets no IDs, so they count up from 1 in the order of the sections.
            QCOMPARE(row.id, qint64(i + 1));
            QCOMPARE(row.roman.isValid(), expected.roman.isValid());
            QCOMPARE(row.roman.toString(), expected.roman.toString());
            QCOMPARE(row.page, qint64(expected.page));
            QVERIFY2(row.body.isValid(), "an empty body is stored as text, not NULL");
            QCOMPARE(row.body.toString(), expected.body);
            QVERIFY(!row.note.isValid());
        }
        // Only the source and the book may be left, which shows that no temporary file stayed
        // behind.
        QCOMPARE(entries(dir), QStringList({QStringLiteral("book.mdb"), QStringLiteral("book.txt")}));
    }

    // Each command, with --force, over a file that is already there: the new file takes its place whole.
    void forceReplacesAnExistingOut_data()
    {
        QTest::addColumn<QString>("command"); // build, to-text or from-access
        QTest::addColumn<QByteArray>("older");
        QTest::newRow("build over a file") << "build" << QByteArray("an older file, not a database");
        QTest::newRow("build over an empty file") << "build" << QByteArray();
        QTest::newRow("--to-text over a file") << "to-text" << QByteArray("an older source\n");
        QTest::newRow("--from-access over a file") << "from-access" << QByteArray("an older book");
    }

    void forceReplacesAnExistingOut()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, older);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString bookPath = dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(writeFile(sourcePath, goodSource));
        // These are the arguments for a plain build. The two branches below replace them for the
        // other commands.
        QStringList arguments{QStringLiteral("--force"), sourcePath, bookPath};
        QString outPath = bookPath;
        if (command == u"to-text") {
            // --to-text needs a book to read, so one is built first, and the file to be replaced
            // is then a different one.
            QCOMPARE(runMakebook({sourcePath, bookPath}).exitCode, 0);
            outPath = dir.filePath(QStringLiteral("out.txt"));
            arguments = QStringList{QStringLiteral("--to-text"), QStringLiteral("--force"), bookPath, outPath};
        }
        if (command == u"from-access") {
            QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR);
            // Here bookPath does not exist yet. The older file is written to it below.
            arguments = QStringList{QStringLiteral("--from-access"), QStringLiteral("--force"),
                                    JetFixtures::path(JetFixtures::velluna), bookPath};
        }
        // Written only now, after the book for --to-text has been built, so that the run under
        // test is the one that replaces it.
        QVERIFY(writeFile(outPath, older));
        const QStringList before = entries(dir);

        const Run run = runMakebook(arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QString error;
        if (command == u"build")
            QCOMPARE(readBookRows(outPath, &error).size(), goodRows.size());
        if (command == u"to-text")
            QCOMPARE(readFile(outPath), goodSourceWrittenBack);
        if (command == u"from-access")
            QCOMPARE(readBookRows(outPath, &error).size(), 184);
        // For --to-text readBookRows is not called and error is empty from the start, so the check
        // holds for all three commands.
        QCOMPARE(error, QString());
        QCOMPARE(entries(dir), before); // no temporary file left beside it
    }

    // Without --force nothing that stands at OUT's name is touched, whichever command is run.
    void refusesAnExistingOut_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("kind"); // file, or link: a symbolic link that points nowhere
        QTest::newRow("build over a book") << "build" << "file";
        QTest::newRow("build over a link to nothing") << "build" << "link";
        QTest::newRow("--to-text over a file") << "to-text" << "file";
        QTest::newRow("--to-text over a link to nothing") << "to-text" << "link";
        QTest::newRow("--from-access over a book") << "from-access" << "file";
    }

    void refusesAnExistingOut()
    {
        QFETCH(QString, command);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file that must stay as it is gets a folder of its own, so the path can be spelt in a
        // roundabout way and the folder's contents listed by themselves.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString bookPath = dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(writeFile(sourcePath, goodSource));
        QCOMPARE(runMakebook({sourcePath, bookPath}).exitCode, 0);
        // Spelt the long way round, so the message is seen to name OUT as given rather than as resolved.
        const QString outGiven = dir.path() + QStringLiteral("/out/../out/older");
        const QString outPath = dir.filePath(QStringLiteral("out/older"));
        // The added bytes make the file differ from anything the run could write, so a rebuilt
        // book cannot pass for the old one.
        const QByteArray older = readFile(bookPath) + "and the reader's notes";
        // A link that points nowhere is the harder case: an ordinary test for existence follows
        // the link and says that nothing is there, although the name is taken.
        if (kind == u"file")
            QVERIFY(writeFile(outPath, older));
        else
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), outPath));

        QStringList arguments{sourcePath, outGiven};
        if (command == u"to-text")
            arguments = QStringList{QStringLiteral("--to-text"), bookPath, outGiven};
        if (command == u"from-access") {
            QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR);
            arguments = QStringList{QStringLiteral("--from-access"), JetFixtures::path(JetFixtures::velluna), outGiven};
        }
        const Run run = runMakebook(arguments);
        // Code 2 is kept for an OUT that exists, so a script can tell it from the faults that give
        // 1.
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, outGiven + QStringLiteral(" exists; use --force to replace it\n"));
        QCOMPARE(run.out, QString());
        if (kind == u"file") {
            QCOMPARE(readFile(outPath), older);
        } else {
            // The link must still be a link with the same target. The listing below also shows
            // that no file named nowhere was created through it.
            QVERIFY(QFileInfo(outPath).isSymLink());
            QCOMPARE(QFileInfo(outPath).symLinkTarget(), dir.filePath(QStringLiteral("nowhere")));
        }
        QCOMPARE(entries(dir), (QStringList{QStringLiteral("book.mdb"), QStringLiteral("book.txt"), QStringLiteral("out")}));
        // Needs folderEntries, since entries() would not list the link that points nowhere.
        QCOMPARE(folderEntries(dir.filePath(QStringLiteral("out"))), QStringList{QStringLiteral("older")});
    }

    // A book makebook made is checked as it is made: the reader's first opening knows it and its sections,
    // as they are when the book is read through.
    void aNewBookIsKnownAtItsFirstOpening()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString outPath = dir.filePath(QStringLiteral("book.mdb"));
        const QString copyPath = dir.filePath(QStringLiteral("copy.mdb"));
        // goodSource ends in a line end, so the new header starts a line of its own. Its page 13
        // follows page 12, and a quoted numeral that is not Roman gives the outline something to
        // report below.
        QVERIFY(writeFile(sourcePath, goodSource + "== \"Epilogue\" 13\nThe last words.\n"));
        const Run run = runMakebook({sourcePath, outPath});
        QCOMPARE(run.exitCode, 0);
        // The book was made under a temporary name and renamed: only the name it now has keeps a record.
        QCOMPARE(checkedBooksIn(dir.path()), QStringList{QFileInfo(outPath).canonicalFilePath()});
        // The copy has the same bytes under a path that has no record. It serves as the measure:
        // what is read from it must equal what is known of the original without reading.
        QVERIFY(QFile::copy(outPath, copyPath));

        BookConnection copy;
        // With the check put off, opening tells only whether one is still due. It is for the copy
        // and is not for the book makebook has just made.
        QVERIFY(copy.open(copyPath, BookConnection::WholeCheck::Later));
        QVERIFY(copy.wholeCheckPending()); // a copy is new here
        BookOutline readThrough;
        QVERIFY(BookOutline::read(copy, readThrough));
        // The two outlines come by their numerals in different ways: here they were read from the
        // book, while for the known book below they were not. This shows that the later comparison
        // is between two sources and not of one with itself.
        QVERIFY(readThrough.numeralsRead());

        BookConnection book;
        QVERIFY(book.open(outPath, BookConnection::WholeCheck::Later));
        QVERIFY(!book.wholeCheckPending());
        BookOutline known;
        QVERIFY(BookOutline::read(book, known));
        QVERIFY(!known.numeralsRead());
        QCOMPARE(known.facts(), readThrough.facts());
        QCOMPARE(known.sectionCount(), 6);
        // Epilogue makes this false. The longest numeral is then MMMCMXCIX, with nine letters
        // against eight.
        QVERIFY(!known.allRoman());
        QVERIFY(known.anyWithoutNumeral());
        QCOMPARE(known.longestNumeral(), QStringLiteral("MMMCMXCIX"));
        // The second entry is a null string, for the section whose header has a dash in place of a
        // numeral.
        const QStringList numerals{QStringLiteral("I"), QString(), QStringLiteral("IV"), QStringLiteral("XLIX"),
                                   QStringLiteral("MMMCMXCIX"), QStringLiteral("Epilogue")};
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(known.sectionId(row), qint64(row + 1));
            QCOMPARE(known.numeral(row), numerals[row]);
        }
    }

    void acceptsTheLargestBook()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString outPath = dir.filePath(QStringLiteral("book.mdb"));
        // Uses every ID there is, from 1 to the largest. The row "too many sections" further on
        // tests the same limit from the other side, with one section more.
        QVERIFY(writeFile(sourcePath, tinyHeaders(BookSchema::maxSectionId)));

        const Run run = runMakebook({sourcePath, outPath});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QString error;
        const QList<BookRow> rows = readBookRows(outPath, &error);
        QCOMPARE(rows.size(), BookSchema::maxSectionId);
        // With as many rows as IDs and the last ID at the maximum, the count has run up to the
        // limit without a gap.
        QCOMPARE(rows.constLast().id, qint64(BookSchema::maxSectionId));
    }

    void rejectsBadSource_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");

        // The line column is the line the message must name, counted from 1, and the message
        // column is a part of the text after it. Each source holds one fault to be reported, even
        // where several lines follow from it.
        QTest::newRow("a title after the first header") << QByteArray("== I 3\nok\n== title Late\n") << 3
                                                        << "'== title' after the first section header";
        QTest::newRow("a second title") << QByteArray("== title One\n== title Two\n== I 3\n") << 2
                                        << "a second title; the book already has its title from line 1";
        QTest::newRow("a title line without a title") << QByteArray("== title   \n== I 3\n") << 1
                                                      << "the title line holds no title";
        // The letters are all Roman digits, but only the standard spelling counts: 4 has to be IV.
        QTest::newRow("non-canonical numeral") << QByteArray("== I 3\nok\n== IIII 4\n") << 3
                                               << "'IIII' is not a Roman numeral";
        // goodSource has MMMCMXCIX, which is 3999, as a valid numeral. MMMM would be 4000 and is
        // past the end.
        QTest::newRow("numeral beyond the largest") << QByteArray("== MMMM 3\n") << 1 << "'MMMM' is not a Roman numeral";
        QTest::newRow("lower-case numeral") << QByteArray("== iv 3\n") << 1 << "did you mean 'IV'?";
        QTest::newRow("letters that are no numeral") << QByteArray("== I 3\n== XIZ 3\n") << 2 << "'XIZ'";
        QTest::newRow("decreasing page") << QByteArray("== I 5\ntext\n\n== II 5\n== III 4\n") << 5
                                         << "the page 4 comes before page 5 of the section on line 4";
        QTest::newRow("page not a number") << QByteArray("== I three\n") << 1 << "the page 'three' is not a whole number";
        QTest::newRow("page with a fraction") << QByteArray("== I 3.5\n") << 1 << "the page '3.5' is not a whole number";
        QTest::newRow("negative page") << QByteArray("== I -2\n") << 1 << "the page '-2' is not a whole number";
        QTest::newRow("page zero") << QByteArray("== I 0\n") << 1 << "the page 0 is below 1";
        // The value is a whole number, only too big, so it gets its own message and not the one
        // for text that is no number.
        QTest::newRow("page too large") << QByteArray("== I 99999999999\n") << 1 << "the page 99999999999 is too large";
        QTest::newRow("missing page") << QByteArray("== I 3\n== II\n") << 2 << "the header has one field, 'II'";
        QTest::newRow("bare header mark") << QByteArray("==\n") << 1 << "the header has no numeral and no page";
        QTest::newRow("a third field that is no ID") << QByteArray("== I 3 4\n") << 1
                                                     << "the header's third field, '4', is not an ID; write id=NUMBER";
        QTest::newRow("four fields") << QByteArray("== I 3 id=1 x\n") << 1
                                     << "the header has 4 fields where only a numeral, a page and an id=ID belong";
        // An ID must be higher than the one before, so an equal one is refused as well.
        QTest::newRow("an ID that does not go up") << QByteArray("== I 3 id=5\n== II 3 id=5\n") << 2
                                                   << "the ID 5 is not above the ID 5 of the section on line 1";
        // The first two sections take the IDs 1 and 2 by counting. The third then sets 2, which is
        // already taken although it was nowhere written.
        QTest::newRow("an ID below the one counted before") << QByteArray("== I 3\n== II 3\n== III 3 id=2\n") << 3
                                                            << "the ID 2 is not above the ID 2 of the section on line 2";
        QTest::newRow("ID zero") << QByteArray("== I 3 id=0\n") << 1 << "the ID '0' is not a whole number from 1 to 32767";
        QTest::newRow("an ID beyond 32767") << QByteArray("== I 3 id=32768\n") << 1 << "the ID '32768' is not a whole number";
        QTest::newRow("an ID that is no number") << QByteArray("== I 3 id=x\n") << 1 << "the ID 'x' is not a whole number";
        // The second section would be counted as 32768, one above the highest ID. The line named
        // is that of the section that cannot get an ID.
        QTest::newRow("no ID left") << QByteArray("== I 3 id=32767\n== II 3\n") << 2
                                    << "no ID is left after the ID 32767 of the section on line 1";
        QTest::newRow("a second note") << QByteArray("== I 3\n== note\na\n== note\nb\n") << 4
                                       << "the section on line 1 already opened its note on line 2";
        QTest::newRow("a body after the note") << QByteArray("== I 3\n== note\n== body\n") << 3
                                               << "'== body' after the note; a section's body comes before its note";
        QTest::newRow("a body line after body text") << QByteArray("== I 3\ntext\n== body\n") << 3
                                                     << "'== body' after body text";
        QTest::newRow("a note before any section") << QByteArray("== note\n== I 3\n") << 1
                                                   << "'== note' before the first section header";
        QTest::newRow("a field line with a stray word") << QByteArray("== I 3\n== note please\n") << 2
                                                        << "'== note please' is not a field line; write '== note' or '== note null'";
        // Two lines of text follow the null body, but only the first of them is reported.
        QTest::newRow("text after a null body") << QByteArray("== I 3\n== body null\ntext\nmore\n") << 3
                                                << "text after '== body null' on line 2; a null body holds no text";
        // The quote is never closed, so the field runs on to the end of the line and takes the
        // page with it.
        QTest::newRow("an unclosed quote") << QByteArray("== \"Preface 3\n") << 1
                                           << "in the header, the quote that opens '\"Preface 3' is never closed";
        QTest::newRow("no blank after a closing quote") << QByteArray("== \"A\"B 3\n") << 1
                                                        << "a blank must follow the closing quote of \"A\"";
        QTest::newRow("a page in quotes") << QByteArray("== I \"3\"\n") << 1 << "the page \"3\" is in quotes";
        // The comment and the blank line before it are allowed, and of the two stray lines only
        // the first is reported.
        QTest::newRow("text before the first header") << QByteArray("# comment\n\nstray text\nmore\n== I 3\n") << 3
                                                      << "text before the first section header";
        QTest::newRow("only comments") << QByteArray("# nothing but a comment\n") << 1 << "no section header";
        QTest::newRow("empty source") << QByteArray() << 1 << "no section header";
        QTest::newRow("invalid UTF-8") << QByteArray("== I 3\nbad \xFF byte\n") << 2 << "not valid UTF-8";
        // The byte C3 opens a two-byte character but is followed by CR, so the fault belongs to
        // the line where the character was cut and not to the next one.
        QTest::newRow("a sequence cut at the line end") << QByteArray("== I 3\nok\r\ncaf\xC3\r\n") << 3 << "not valid UTF-8";
        // C0 AF would spell a slash in two bytes. UTF-8 allows only the shortest form, so it is
        // refused.
        QTest::newRow("an overlong slash") << QByteArray("== I 3\n\n\n\xC0\xAF\n") << 4 << "not valid UTF-8";
        // ED A0 80 would be the code point D800, half of a surrogate pair, which UTF-8 may not
        // encode.
        QTest::newRow("an encoded surrogate") << QByteArray("== I 3\n== note\n\xED\xA0\x80\n") << 3 << "not valid UTF-8";
        // Text that is thrown away, such as a comment, still has to be valid UTF-8.
        QTest::newRow("invalid UTF-8 in a comment") << QByteArray("# \xFE\n== I 3\n") << 1 << "not valid UTF-8";
        // QByteArrayLiteral takes its length from the literal. The QByteArray constructor used in
        // the other rows stops at the first NUL and would cut the source short.
        QTest::newRow("a NUL byte") << QByteArrayLiteral("== I 3\nab\0cd\n") << 2 << "this line holds a NUL byte";
        QTest::newRow("a NUL byte alone on a later line") << QByteArrayLiteral("== I 3\nok\n== II 4\n\0\nmore\n") << 4
                                                          << "this line holds a NUL byte";
        QTest::newRow("a NUL byte in a note") << QByteArrayLiteral("== I 3\n== note\r\nmy \0note\r\n") << 3
                                              << "this line holds a NUL byte";
        QTest::newRow("CR LF lines counted once") << QByteArray("== I 3\r\n\r\n== II 2\r\n") << 3 << "the page 2 comes before page 3";
        QTest::newRow("too many sections") << tinyHeaders(BookSchema::maxSectionId + 1) << BookSchema::maxSectionId + 2
                                           << "section 32768 is one too many";
    }

    void rejectsBadSource()
    {
        QFETCH(QByteArray, source);
        QFETCH(int, line);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString outPath = dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(writeFile(sourcePath, source));
        const QString prefix = QStringLiteral("%1:%2: ").arg(sourcePath).arg(line);

        const Run fresh = runMakebook({sourcePath, outPath});
        QCOMPARE(fresh.exitCode, 1);
        const QStringList reported = fresh.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One fault must give one message. A parser that lost its way after the first would add
        // more, and this line would catch it.
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().startsWith(prefix), qPrintable(reported.first()));
        QVERIFY2(reported.first().contains(message), qPrintable(reported.first()));
        // The first run had no OUT to keep, so a build that fails must leave neither a book nor a
        // temporary file.
        QCOMPARE(entries(dir), QStringList({QStringLiteral("book.txt")}));

        // Even told to replace it, a build that fails leaves the old book alone.
        const QByteArray older = "the book from yesterday, with notes in it";
        QVERIFY(writeFile(outPath, older));
        const Run again = runMakebook({QStringLiteral("--force"), sourcePath, outPath});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.startsWith(prefix), qPrintable(again.err));
        QCOMPARE(readFile(outPath), older);
        QCOMPARE(entries(dir), QStringList({QStringLiteral("book.mdb"), QStringLiteral("book.txt")}));
    }

    // A source cut short inside a header, as an interrupted copy leaves it, with --force over a real book.
    void aSourceCutInAHeaderLeavesTheOldBook_data()
    {
        QTest::addColumn<QByteArray>("cutAfter"); // the source ends right after this text's first occurrence
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("after the numeral") << QByteArray("== IV") << 16 << "the header has one field, 'IV'";
        QTest::newRow("after the first header mark") << QByteArray("\n==") << 4 << "the header has no numeral and no page";
        QTest::newRow("inside a quoted numeral") << QByteArray("== \"Epil") << 23 << "is never closed";
        QTest::newRow("inside a character") << QByteArray("way: \xC3") << 17 << "not valid UTF-8";
    }

    void aSourceCutInAHeaderLeavesTheOldBook()
    {
        QFETCH(QByteArray, cutAfter);
        QFETCH(int, line);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString outPath = dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(writeFile(sourcePath, goodSource));
        QCOMPARE(runMakebook({sourcePath, outPath}).exitCode, 0);
        // Kept as the bytes of a real book made by a run that succeeded, so the comparison at the
        // end covers the whole file.
        const QByteArray older = readFile(outPath);

        // The added lines give the third cut its quoted numeral. In the other cuts they fall away
        // with the rest of the text.
        const QByteArray source = goodSource + "== \"Epilogue\" 13\nThe last words.\n";
        const qsizetype at = source.indexOf(cutAfter);
        // A text that is not found gives -1, and left() would then cut at a place that has nothing
        // to do with the row.
        QVERIFY(at >= 0);
        QVERIFY(writeFile(sourcePath, source.left(at + cutAfter.size())));
        const Run run = runMakebook({QStringLiteral("--force"), sourcePath, outPath});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("%1:%2: ").arg(sourcePath).arg(line)), qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(readFile(outPath), older);
        QCOMPARE(entries(dir), (QStringList{QStringLiteral("book.mdb"), QStringLiteral("book.txt")}));
    }

    // The write itself fails part way (each file capped at 64 KB): the half-written temporary file goes,
    // and the book under OUT's name is the old one, byte for byte.
    void aWriteThatFailsLeavesTheOldBook()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString outPath = dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(writeFile(sourcePath, goodSource));
        QCOMPARE(runMakebook({sourcePath, outPath}).exitCode, 0);
        const QByteArray older = readFile(outPath);
        QByteArray large;
        // 400 sections of 2000 letters make about 800 KB, far above the cap of 65536 bytes, so the
        // new book cannot be written in full. The pages rise from 1 to 400, which keeps the source
        // itself free of faults.
        for (int i = 0; i < 400; ++i)
            large += "== - " + QByteArray::number(i + 1) + "\n" + QByteArray(2000, 'x') + "\n";
        // The test process has no cap, so the large source is written whole. The limit applies
        // only to the run below.
        QVERIFY(writeFile(sourcePath, large));

        const Run run = runMakebook({QStringLiteral("--force"), sourcePath, outPath}, 64 * 1024);
        QCOMPARE(run.exitCode, 1);
        // The message must name OUT as the user gave it and not the temporary file that was being
        // written.
        QVERIFY2(run.err.startsWith(QStringLiteral("makebook: cannot write %1: ").arg(outPath)), qPrintable(run.err));
        QCOMPARE(readFile(outPath), older);
        QCOMPARE(entries(dir), (QStringList{QStringLiteral("book.mdb"), QStringLiteral("book.txt")}));
    }

    // What is no book source at all is said in one line, not as a fault on every line of it.
    void refusesWhatIsNoSourceInOneLine_data()
    {
        QTest::addColumn<int>("kind"); // 0 a built book, 1 random bytes, 2 an Access book
        QTest::addColumn<QString>("says");
        QTest::newRow("a book file") << 0 << QStringLiteral("is a book file, not a book source");
        QTest::newRow("random bytes") << 1 << QStringLiteral("is not a text file");
        QTest::newRow("an Access book") << 2 << QStringLiteral("is an Access book, not a book source");
    }

    void refusesWhatIsNoSourceInOneLine()
    {
        QFETCH(int, kind);
        QFETCH(QString, says);
        QTemporaryDir dir;
        // The name has no extension, so for the built book and the bytes makebook can go only by
        // the content.
        QString sourcePath = dir.filePath(QStringLiteral("source"));
        if (kind == 0) {
            QVERIFY(writeFile(dir.filePath(QStringLiteral("good.txt")), goodSource));
            QCOMPARE(runMakebook({dir.filePath(QStringLiteral("good.txt")), sourcePath}).exitCode, 0);
        } else if (kind == 1) {
            QByteArray bytes;
            // The bytes look random but are the same in each run: the first is 13, the second
            // (7919 + 13) % 256 = 252. As 7919 is odd, any 256 in a row hold each byte value once,
            // NUL among them.
            for (int i = 0; i < 20000; ++i)
                bytes.append(char((i * 7919 + 13) % 256));
            QVERIFY(writeFile(sourcePath, bytes));
        } else {
            // The fixture is read where it lies. It is only a source here, so the run does not
            // write to it.
            sourcePath = JetFixtures::path(JetFixtures::velluna);
        }
        const QString outPath = dir.filePath(QStringLiteral("out.mdb"));
        const Run run = runMakebook({sourcePath, outPath});
        QCOMPARE(run.exitCode, 1);
        // Counting line ends shows that there is one message, although the random bytes hold many
        // lines that would each be at fault.
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.contains(sourcePath + QLatin1Char(' ') + says), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(outPath));
    }

    void reportsEveryFaultInLineOrder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        QVERIFY(writeFile(sourcePath, "== I 4\n== ii 5\nbody\n== III 2\n== IV x\n"));

        const Run run = runMakebook({sourcePath, dir.filePath(QStringLiteral("book.mdb"))});
        QCOMPARE(run.exitCode, 1);
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Reading goes on after a fault, so one run shows all three. The order is that of the
        // lines.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(sourcePath + QStringLiteral(":2: 'ii'")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(sourcePath + QStringLiteral(":4: the page 2 comes before page 5")),
                 qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).startsWith(sourcePath + QStringLiteral(":5: the page 'x'")), qPrintable(lines.at(2)));
    }

    void fromAccessConvertsEveryRecordAndNote()
    {
        QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString outPath = dir.filePath(QStringLiteral("velluna.mdb"));
        const Run run = runMakebook({QStringLiteral("--from-access"), JetFixtures::path(JetFixtures::velluna), outPath});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);

        // A converted book has the same table as one built from text. The layout of the Access
        // table is not carried over.
        QCOMPARE(storedTableSql(outPath), QString::fromLatin1(BookSchema::createTable));
        QString error;
        const QList<BookRow> rows = readBookRows(outPath, &error);
        QCOMPARE(error, QString());
        // The fixture has 184 records, and the last numeral, CLXXXIV, is 184 too, so none was lost
        // or moved.
        QCOMPARE(rows.size(), 184);
        QCOMPARE(rows.constLast().roman.toString(), QStringLiteral("CLXXXIV"));
        QCOMPARE(rows.constLast().page, qint64(339));
        // Row 91 is the section with ID 92, counted from 0 here. Its body is long enough to show
        // that long text comes over whole.
        QCOMPARE(rows.at(91).body.toString().size(), 41069);
        // The four notes checked here are the kinds that are easily mixed up: row 4 has an empty
        // one, row 5 a single blank, row 99 accents and a dash, and row 0 none at all.
        QVERIFY(rows.at(4).note.isValid());
        QCOMPARE(rows.at(4).note.toString(), QString());
        QCOMPARE(rows.at(5).note.toString(), QStringLiteral(" "));
        QCOMPARE(rows.at(99).note.toString(), QStringLiteral("Café \u2014 naïve"));
        QVERIFY(!rows.at(0).note.isValid());
        QCOMPARE(entries(dir), QStringList{QStringLiteral("velluna.mdb")});
    }

    void fromAccessRefusesWhatIsNoAccessBook_data()
    {
        // The value old is the file to convert. The target is always new.mdb in the test's folder,
        // so the last row names the target itself.
        QTest::addColumn<QString>("old"); // %d is the test's folder
        QTest::addColumn<QString>("error");
        QTest::newRow("no tblMain") << JetFixtures::path(JetFixtures::noTblMain)
                                    << "could not be converted: it has no table tblMain (its only table is Contacts)";
        // The expected text stops where the list of tables begins, so the row does not depend on
        // their names.
        QTest::newRow("made by Access 97") << JetFixtures::path(JetFixtures::access97)
                                           << "could not be converted: it has no table tblMain (its tables are ";
        QTest::newRow("a book source") << "%d/book.txt" << "%d/book.txt is not a Microsoft Access file";
        QTest::newRow("nothing there") << "%d/old.mdb" << "cannot read %d/old.mdb";
        QTest::newRow("over itself") << "%d/new.mdb" << "the new book would be written over it";
    }

    void fromAccessRefusesWhatIsNoAccessBook()
    {
        QFETCH(QString, old);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The path of the folder is known only once the test runs, so the placeholder is filled in
        // both the argument and the expected message.
        old.replace(QStringLiteral("%d"), dir.path());
        error.replace(QStringLiteral("%d"), dir.path());
        const QString outPath = dir.filePath(QStringLiteral("new.mdb"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("book.txt")), goodSource));
        // When the book would be converted over itself, it has to be a real Access book. Otherwise
        // the run could fail for its format, and the check for the same file would not be tested.
        const QByteArray before = old == outPath ? JetFixtures::bytes(JetFixtures::path(JetFixtures::velluna))
                                                 : QByteArray("the book from yesterday");
        QVERIFY(writeFile(outPath, before));

        // With --force an existing OUT is no reason to stop, so the exit code 1 comes from the
        // file to be converted.
        const Run run = runMakebook({QStringLiteral("--from-access"), QStringLiteral("--force"), old, outPath});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("makebook: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        QCOMPARE(readFile(outPath), before);
        QCOMPARE(entries(dir), (QStringList{QStringLiteral("book.txt"), QStringLiteral("new.mdb")}));
    }

    // The title line names the book; --to-text writes it back, and a book without one is named by its file.
    void aTitleLineNamesTheBook()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("book.txt"));
        const QString book = dir.filePath(QStringLiteral("book.mdb"));
        const QString text = dir.filePath(QStringLiteral("again.txt"));
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.mdb"));
        // The title line has extra blanks, a tab and a blank at the end. Runs of them become one
        // blank and the edges are cut, which gives "The Hidden Words".
        QVERIFY(writeFile(source, "# a comment\n==  title   The  Hidden\tWords \n\n== I 3\nText.\n"));
        const Run built = runMakebook({source, book});
        QCOMPARE(built.err, QString());
        QCOMPARE(titleIn(book), QStringLiteral("The Hidden Words"));
        QCOMPARE(runMakebook({QStringLiteral("--to-text"), book, text}).exitCode, 0);
        // The file's text is passed as the message, so a failure shows what was written.
        QVERIFY2(readFile(text).contains("\n== title The Hidden Words\n\n== I 3\nText.\n"), readFile(text).constData());
        // The text made from the book goes back into a new one, which shows that the written title
        // line is also one the parser reads.
        QCOMPARE(runMakebook({text, rebuilt}).exitCode, 0);
        QCOMPARE(titleIn(rebuilt), QStringLiteral("The Hidden Words"));

        // The same names are used again with a source that has no title, so a title left over from
        // the older book or the older text would show.
        QVERIFY(writeFile(source, goodSource));
        QCOMPARE(runMakebook({QStringLiteral("--force"), source, book}).exitCode, 0);
        QCOMPARE(titleIn(book), QString());
        QCOMPARE(runMakebook({QStringLiteral("--force"), QStringLiteral("--to-text"), book, text}).exitCode, 0);
        QVERIFY(!readFile(text).contains("== title"));
    }

    // makebook makes a book of an EPUB, a Markdown file and a text, says what it wrote, and refuses a bad
    // file by name with nothing written.
    void fromOtherFilesMakesBooks_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("input"); // a file name in the test's folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");

        // The EPUB has two chapters and gives two sections. The Markdown file has three headings
        // of different levels and gives three, and the plain text becomes one. None of them has
        // page numbers, so everything is on page 1.
        QTest::newRow("epub") << "--from-epub" << "book.epub" << 0 << "Wrote 2 sections on page 1 to %d/out.mdb\n" << ""
                              << "Morning and Evening";
        QTest::newRow("markdown") << "--from-markdown" << "book.md" << 0 << "Wrote 3 sections on page 1 to %d/out.mdb\n"
                                  << "" << "";
        QTest::newRow("text") << "--from-text" << "book.txt" << 0 << "Wrote 1 section on page 1 to %d/out.mdb\n" << ""
                              << "";
        // The title in the rows that fail is only a filler. It is compared when the exit code is
        // 0.
        QTest::newRow("a text given as an EPUB") << "--from-epub" << "book.txt" << 1 << ""
                                                 << "makebook: The EPUB file %d/book.txt cannot be read: it is not a zip "
                                                    "archive, or it is cut short.\n"
                                                 << "(none)";
        QTest::newRow("a missing file") << "--from-text" << "absent.txt" << 1 << ""
                                        << "makebook: The text file %d/absent.txt does not exist.\n" << "(none)";
    }

    void fromOtherFilesMakesBooks()
    {
        QFETCH(QString, option);
        QFETCH(QString, input);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QTemporaryDir dir;
        // The inputs are made in every run, whichever the row uses, so the folder looks the same
        // for all rows.
        QVERIFY(EpubFile::writeZip(dir.filePath(QStringLiteral("book.epub")),
                                   EpubFile::epub3(QStringLiteral("Morning and Evening"),
                                                   {"<h1>Morning</h1><p>Light.</p>", "<h1>Evening</h1><p>Rest.</p>"})));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("book.md")), "# One\n\nA.\n\n## Two\n\nB.\n\n### Three\n\nC.\n"));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("book.txt")), "Plain words.\n"));
        // Taken before the run, so a refused file can be shown to have added nothing.
        const QStringList before = entries(dir);
        const QString out = dir.filePath(QStringLiteral("out.mdb"));

        const Run run = runMakebook({option, dir.filePath(input), out});
        QCOMPARE(run.err, QString(error).replace(QStringLiteral("%d"), dir.path()));
        QCOMPARE(run.out, QString(output).replace(QStringLiteral("%d"), dir.path()));
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0) {
            QCOMPARE(titleIn(out), title);
            // The same command again finds the OUT it has just made and stops with 2, so the rule
            // about --force holds for these options as well.
            QCOMPARE(runMakebook({option, dir.filePath(input), out}).exitCode, 2);
        } else {
            QCOMPARE(entries(dir), before);
        }
    }

    // A small EPUB that claims gigabytes is refused from what it says, before anything is unpacked: in an
    // address space of 128 MB, taking it at its word would fail.
    void aZipBombIsRefusedInLittleMemory()
    {
        QTemporaryDir dir;
        const QString bomb = dir.filePath(QStringLiteral("bomb.epub"));
        // The archive claims 0xFFFFFFF0 bytes for its one file, which is 4294967280, 16 bytes
        // short of 4 GB and far above the 512 MB named in the message.
        QVERIFY(writeFile(bomb, EpubFile::lyingZip(QStringLiteral("OEBPS/c1.xhtml"), 0xFFFFFFF0ull, 1 << 20)));
        // Shows that the claim is only a claim: the file on disk is smaller than 4 KB.
        QVERIFY(QFileInfo(bomb).size() < 4096);
        // The 0 leaves the file size without a cap, and 128 shifted by 20 bits is 134217728 bytes
        // of address space. If makebook ran out of memory, the exact message below would not
        // appear.
        const Run run = runMakebook({QStringLiteral("--from-epub"), bomb, dir.filePath(QStringLiteral("out.mdb"))}, 0,
                                    rlim_t(128) << 20);
        QCOMPARE(run.err, QStringLiteral("makebook: The EPUB file %1 cannot be read: its files would unpack to more than "
                                         "512 MB.\n").arg(bomb));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(entries(dir), QStringList({QStringLiteral("bomb.epub")}));
    }

    void toTextWritesTheDocumentedForm()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString bookPath = dir.filePath(QStringLiteral("book.mdb"));
        const QString textPath = dir.filePath(QStringLiteral("again.txt"));
        QVERIFY(writeFile(sourcePath, goodSource));
        QCOMPARE(runMakebook({sourcePath, bookPath}).exitCode, 0);

        const Run run = runMakebook({QStringLiteral("--to-text"), bookPath, textPath});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // The whole file is compared, since the written form is one that users may edit. Against
        // goodSource, the comments are gone, the header with odd blanks has become "== - 3" and
        // there is one blank line before each header.
        QCOMPARE(readFile(textPath), goodSourceWrittenBack);
    }

    void aBookRoundTripsThroughTextWithItsNotes()
    {
        QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString converted = dir.filePath(QStringLiteral("converted.mdb"));
        const QString text = dir.filePath(QStringLiteral("converted.txt"));
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.mdb"));
        const QString textAgain = dir.filePath(QStringLiteral("rebuilt.txt"));
        // The way is Access to book, book to text, text to book and book to text again. This gives
        // two books and two texts to compare.
        QCOMPARE(runMakebook({QStringLiteral("--from-access"), JetFixtures::path(JetFixtures::velluna), converted}).exitCode, 0);
        const Run written = runMakebook({QStringLiteral("--to-text"), converted, text});
        QCOMPARE(written.err, QString());
        QCOMPARE(runMakebook({text, rebuilt}).exitCode, 0);
        QCOMPARE(runMakebook({QStringLiteral("--to-text"), rebuilt, textAgain}).exitCode, 0);

        QString error;
        const QList<BookRow> first = readBookRows(converted, &error);
        QCOMPARE(first.size(), 184);
        const QList<BookRow> second = readBookRows(rebuilt, &error);
        // The rows are compared with NULL and empty text kept apart, so a note that turned from
        // one into the other would be found.
        QCOMPARE(sameRows(first, second), QString());
        // Equal rows do not prove equal text by themselves. This shows that the second writing
        // adds no change of its own.
        QCOMPARE(readFile(textAgain), readFile(text));
        const QByteArray source = readFile(text);
        // No id= stands in this header, because the IDs of this book have no gaps and the count
        // gives them again.
        QVERIFY(source.contains("\n== V 10\nArise and cleanse"));
        QVERIFY(source.contains("\n== note\nCaf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve\n"));
        // A note of one blank would be taken for an empty line, so it is written with a backslash
        // before the blank.
        QVERIFY(source.contains("\n== note\n\\ \n"));
    }

    void aBookWithGapsAndOddValuesRoundTrips()
    {
        // The IDs jump from 4 to 9 and on to 32767, the highest there is, so they have to survive
        // as written and not be counted anew. The values go through the cases the text form has to
        // mark: a body that looks like a header, CR LF at the end, a null body beside an empty
        // note, an empty numeral against a missing one, a leading backslash, quotes and a single
        // blank.
        TestBook book({{3, QStringLiteral("III"), 3, QStringLiteral("== looks like a header\r\n\r\n"), QStringLiteral("note\r\n")},
                       {4, QVariant(), 3, QVariant(), QStringLiteral("")},
                       {9, QStringLiteral(""), 7, QStringLiteral("\\ backslash"), QVariant()},
                       {32767, QStringLiteral("Preface \"x\""), 7, QStringLiteral(" "), QStringLiteral(" ")}});
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("book.txt"));
        const QString rebuilt = dir.filePath(QStringLiteral("rebuilt.mdb"));
        const Run written = runMakebook({QStringLiteral("--to-text"), book.path(), text});
        QCOMPARE(written.err, QString());
        const Run built = runMakebook({text, rebuilt});
        QCOMPARE(built.err, QString());
        QString error;
        // Row IDs are part of the comparison, so a book numbered from 1 without gaps would fail
        // here.
        QCOMPARE(sameRows(readBookRows(book.path(), &error), readBookRows(rebuilt, &error)), QString());
    }

    void toTextRefusesWhatItCannotWriteExactly_data()
    {
        // The three columns may hold both placeholders, since a message quotes the path that was
        // given.
        QTest::addColumn<QString>("book");   // %b is a book holding a lone line feed, %d the test's folder
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("error");
        QTest::newRow("a lone line feed") << "%b" << "%d/out.txt"
                                          << "cannot write %d/out.txt: the section with ID 2 cannot be written as a book "
                                             "source: its body holds a line break other than CR LF";
        QTest::newRow("an Access book") << JetFixtures::path(JetFixtures::velluna) << "%d/out.txt"
                                        << "is a Microsoft Access file; convert it first with makebook --from-access";
        QTest::newRow("no book there") << "%d/absent.mdb" << "%d/out.txt" << "does not exist";
        // Book and output are one file. It exists, and no --force is given, yet the exit code is 1
        // and not 2: this is a fault in the command that --force is not offered for.
        QTest::newRow("over the book") << "%b" << "%b" << "would overwrite the book";
        QTest::newRow("into a missing folder") << "%d/good.mdb" << "%d/no/such/out.txt" << "cannot write %d/no/such/out.txt";
    }

    void toTextRefusesWhatItCannotWriteExactly()
    {
        QFETCH(QString, book);
        QFETCH(QString, out);
        QFETCH(QString, error);
        // Section 1 can be written and section 2 cannot. If the writer had put out the first
        // before it reached the second, a part of the text would be left in the folder.
        TestBook odd({{1, QStringLiteral("I"), 3, QStringLiteral("fine"), QVariant()},
                      {2, QStringLiteral("II"), 4, QStringLiteral("a\nb"), QVariant()}});
        QVERIFY(odd.isValid());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(dir.filePath(QStringLiteral("book.txt")), goodSource));
        QCOMPARE(runMakebook({dir.filePath(QStringLiteral("book.txt")), dir.filePath(QStringLiteral("good.mdb"))}).exitCode, 0);
        // The loop goes over pointers, so the fetched strings themselves are changed and not
        // copies of them.
        for (QString *text : {&book, &out, &error}) {
            text->replace(QStringLiteral("%b"), odd.path());
            text->replace(QStringLiteral("%d"), dir.path());
        }
        const QByteArray oddBefore = readFile(odd.path());

        const Run run = runMakebook({QStringLiteral("--to-text"), book, out});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // No out.txt may appear, not even an empty one. The good book is there because one row
        // needs a valid book with a bad output path.
        QCOMPARE(entries(dir), (QStringList{QStringLiteral("book.txt"), QStringLiteral("good.mdb")}));
        // The book is only read. The comparison matters most in the row where it is also named as
        // the output.
        QCOMPARE(readFile(odd.path()), oddBefore);
    }

    void commandLine_data()
    {
        // %d is replaced by the test's folder, which holds a good source named book.txt.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");

        // The output and error columns are parts to look for. An empty one is found in any text,
        // so it checks nothing.
        QTest::newRow("help") << QStringList{"--help"} << 0 << "== NUMERAL PAGE" << "";
        QTest::newRow("no arguments") << QStringList() << 1 << "" << "expected SOURCE and OUT";
        QTest::newRow("one argument") << QStringList{"%d/book.txt"} << 1 << "" << "expected SOURCE and OUT";
        QTest::newRow("three arguments") << QStringList{"%d/book.txt", "%d/a.mdb", "%d/b.mdb"} << 1 << ""
                                         << "expected SOURCE and OUT";
        QTest::newRow("unknown option") << QStringList{"--frobnicate", "%d/book.txt", "%d/a.mdb"} << 1 << ""
                                        << "frobnicate";
        QTest::newRow("missing source") << QStringList{"%d/absent.txt", "%d/a.mdb"} << 1 << "" << "cannot read %d/absent.txt";
        QTest::newRow("output folder missing") << QStringList{"%d/book.txt", "%d/no/such/folder/a.mdb"} << 1 << ""
                                               << "cannot create a file in";
        // The source exists as a file, but the answer is the fault about overwriting it, with exit
        // code 1, and not the hint to use --force.
        QTest::newRow("output over the source") << QStringList{"%d/book.txt", "%d/book.txt"} << 1 << ""
                                                << "would overwrite the source";
        QTest::newRow("output is a folder") << QStringList{"%d/book.txt", "%d"} << 1 << "" << "is a folder";
        // The options are refused together before either is carried out, so it does not matter
        // that book.txt is neither an Access file nor a book.
        QTest::newRow("both conversions") << QStringList{"--from-access", "--to-text", "%d/book.txt", "%d/a.mdb"} << 1 << ""
                                          << "--from-access and --to-text cannot be used together";
        QTest::newRow("help names the conversions") << QStringList{"--help"} << 0 << "--from-access" << "";
        QTest::newRow("help names --force") << QStringList{"--help"} << 0 << "--force" << "";
        QTest::newRow("help tells what the source may not hold") << QStringList{"--help"} << 0 << "holds a NUL byte" << "";
        QTest::newRow("force into a missing folder") << QStringList{"--force", "%d/book.txt", "%d/no/such/folder/a.mdb"}
                                                     << 1 << "" << "cannot create a file in";
        // --force allows a file to be replaced, but not a folder, and it does not create folders
        // that are missing, as the row before shows.
        QTest::newRow("force over a folder") << QStringList{"--force", "%d/book.txt", "%d"} << 1 << "" << "is a folder";
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        QVERIFY(writeFile(sourcePath, goodSource));
        for (QString &argument : arguments)
            argument.replace(QStringLiteral("%d"), dir.path());
        // Only the arguments and the error have the placeholder filled in. The expected outputs
        // come from the help text, which names no path.
        error.replace(QStringLiteral("%d"), dir.path());

        const Run run = runMakebook(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(output), qPrintable(run.out));
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        // Whatever was wrong with the command, the folder must hold only the source, with its
        // bytes unchanged. The runs that succeed here only print the help.
        if (exitCode != 0) {
            QCOMPARE(entries(dir), QStringList({QStringLiteral("book.txt")}));
            QCOMPARE(readFile(sourcePath), goodSource);
        }
    }
};

// Needs only a QCoreApplication, which the child processes and the store are used with here, so no
// display is required.
QTEST_GUILESS_MAIN(TestMakebook)
#include "test_makebook.moc"
