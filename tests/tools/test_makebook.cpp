#include "bookrows.h"
#include "store/bookschema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run runMakebook(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MAKEBOOK_PATH), arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = QStringLiteral("makebook did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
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

struct ExpectedRow
{
    QVariant roman;
    int page;
    QString body;
};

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
}

class TestMakebook : public QObject
{
    Q_OBJECT

private slots:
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
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);

        QCOMPARE(storedTableSql(outPath), QString::fromLatin1(BookSchema::createTable));
        QString error;
        const QList<BookRow> rows = readBookRows(outPath, &error);
        QCOMPARE(error, QString());
        QCOMPARE(rows.size(), goodRows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const BookRow &row = rows.at(i);
            const ExpectedRow &expected = goodRows.at(i);
            QCOMPARE(row.id, qint64(i + 1));
            QCOMPARE(row.roman.isValid(), expected.roman.isValid());
            QCOMPARE(row.roman.toString(), expected.roman.toString());
            QCOMPARE(row.page, qint64(expected.page));
            QVERIFY2(row.body.isValid(), "an empty body is stored as text, not NULL");
            QCOMPARE(row.body.toString(), expected.body);
            QVERIFY(!row.note.isValid());
        }
        QCOMPARE(entries(dir), QStringList({QStringLiteral("book.mdb"), QStringLiteral("book.txt")}));
    }

    void replacesAnExistingFileOnSuccess()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString outPath = dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(writeFile(sourcePath, goodSource));
        QVERIFY(writeFile(outPath, "an older file, not a database"));

        const Run run = runMakebook({sourcePath, outPath});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QString error;
        QCOMPARE(readBookRows(outPath, &error).size(), goodRows.size());
        QCOMPARE(entries(dir), QStringList({QStringLiteral("book.mdb"), QStringLiteral("book.txt")}));
    }

    void acceptsTheLargestBook()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString sourcePath = dir.filePath(QStringLiteral("book.txt"));
        const QString outPath = dir.filePath(QStringLiteral("book.mdb"));
        QVERIFY(writeFile(sourcePath, tinyHeaders(BookSchema::maxSectionId)));

        const Run run = runMakebook({sourcePath, outPath});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QString error;
        const QList<BookRow> rows = readBookRows(outPath, &error);
        QCOMPARE(rows.size(), BookSchema::maxSectionId);
        QCOMPARE(rows.constLast().id, qint64(BookSchema::maxSectionId));
    }

    void rejectsBadSource_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");

        QTest::newRow("non-canonical numeral") << QByteArray("== I 3\nok\n== IIII 4\n") << 3
                                               << "'IIII' is not a Roman numeral";
        QTest::newRow("numeral beyond the largest") << QByteArray("== MMMM 3\n") << 1 << "'MMMM' is not a Roman numeral";
        QTest::newRow("lower-case numeral") << QByteArray("== iv 3\n") << 1 << "did you mean 'IV'?";
        QTest::newRow("letters that are no numeral") << QByteArray("== I 3\n== XIZ 3\n") << 2 << "'XIZ'";
        QTest::newRow("decreasing page") << QByteArray("== I 5\ntext\n\n== II 5\n== III 4\n") << 5
                                         << "the page 4 comes before page 5 of the section on line 4";
        QTest::newRow("page not a number") << QByteArray("== I three\n") << 1 << "the page 'three' is not a whole number";
        QTest::newRow("page with a fraction") << QByteArray("== I 3.5\n") << 1 << "the page '3.5' is not a whole number";
        QTest::newRow("negative page") << QByteArray("== I -2\n") << 1 << "the page '-2' is not a whole number";
        QTest::newRow("page zero") << QByteArray("== I 0\n") << 1 << "the page 0 is below 1";
        QTest::newRow("page too large") << QByteArray("== I 99999999999\n") << 1 << "the page 99999999999 is too large";
        QTest::newRow("missing page") << QByteArray("== I 3\n== II\n") << 2 << "the header has one field, 'II'";
        QTest::newRow("bare header mark") << QByteArray("==\n") << 1 << "the header has no numeral and no page";
        QTest::newRow("extra field") << QByteArray("== I 3 4\n") << 1 << "the header has 3 fields";
        QTest::newRow("text before the first header") << QByteArray("# comment\n\nstray text\nmore\n== I 3\n") << 3
                                                      << "text before the first section header";
        QTest::newRow("only comments") << QByteArray("# nothing but a comment\n") << 1 << "no section header";
        QTest::newRow("empty source") << QByteArray() << 1 << "no section header";
        QTest::newRow("invalid UTF-8") << QByteArray("== I 3\nbad \xFF byte\n") << 2 << "not valid UTF-8";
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
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().startsWith(prefix), qPrintable(reported.first()));
        QVERIFY2(reported.first().contains(message), qPrintable(reported.first()));
        QCOMPARE(entries(dir), QStringList({QStringLiteral("book.txt")}));

        const QByteArray older = "the book from yesterday, with notes in it";
        QVERIFY(writeFile(outPath, older));
        const Run again = runMakebook({sourcePath, outPath});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(readFile(outPath), older);
        QCOMPARE(entries(dir), QStringList({QStringLiteral("book.mdb"), QStringLiteral("book.txt")}));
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
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(sourcePath + QStringLiteral(":2: 'ii'")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(sourcePath + QStringLiteral(":4: the page 2 comes before page 5")),
                 qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).startsWith(sourcePath + QStringLiteral(":5: the page 'x'")), qPrintable(lines.at(2)));
    }

    void commandLine_data()
    {
        // %d is replaced by the test's folder, which holds a good source named book.txt.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("error");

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
        QTest::newRow("output over the source") << QStringList{"%d/book.txt", "%d/book.txt"} << 1 << ""
                                                << "would overwrite the source";
        QTest::newRow("output is a folder") << QStringList{"%d/book.txt", "%d"} << 1 << "" << "is a folder";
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
        error.replace(QStringLiteral("%d"), dir.path());

        const Run run = runMakebook(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.contains(output), qPrintable(run.out));
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        if (exitCode != 0) {
            QCOMPARE(entries(dir), QStringList({QStringLiteral("book.txt")}));
            QCOMPARE(readFile(sourcePath), goodSource);
        }
    }
};

QTEST_GUILESS_MAIN(TestMakebook)
#include "test_makebook.moc"
