/*
 * Checks how plain text and Markdown files are cut into sections and numbered pages, and how
 * unusable ones are refused. The table-driven tests write a source to a temporary file, read it
 * through readShape() and compare the rows. Tests of refusals call BookImport::make() instead,
 * because they also check that no output appears. The last test goes past the number of sections a
 * book can hold and examines the sections themselves, as flattened rows would not show their ids.
 */
#include "newbook/bookimport.h"
#include "store/bookschema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Gives a row "heading|page|body" for each section, with (none) where the roman is invalid, as it
// is for text before the first heading. CR LF is turned into \n so that the expected strings stay
// short.
QStringList shape(const ImportedBook &book)
{
    QStringList rows;
    for (const BookSection &section : book.sections) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(section.roman.isValid() ? section.roman.toString() : QStringLiteral("(none)"))
                    .arg(section.page)
                    .arg(section.body.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    return rows;
}

} // namespace

class TestTextBooks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the files written so far. The rows of all the tests share m_dir, and the number gives
    // each source a new name: in1.md, in2.md and so on.
    int m_files = 0;

    QString written(const QString &suffix, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("in%1.%2").arg(++m_files).arg(suffix));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // A failed read comes back as a list with the message as its one row. It cannot match the
    // expected sections, and the failed comparison then prints the reason.
    QStringList readShape(BookImport::Kind kind, const QString &suffix, const QByteArray &bytes)
    {
        ImportedBook book;
        const ImportOutcome read = BookImport::read(kind, written(suffix, bytes), &book);
        if (!read)
            return {read.result.message()};
        return shape(book);
    }

private slots:
    void markdown_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("sections");

        QTest::newRow("headings of three levels start sections; the fourth is text")
            << QByteArray("# One\n\nFirst.\n\n## Two\nSecond,\nsame paragraph.\n\n### Three\n#### Small\n\nThird.\n")
            << QStringList({QStringLiteral("One|1|First."), QStringLiteral("Two|1|Second, same paragraph."),
                            QStringLiteral("Three|1|Small\n\nThird.")});
        // The dropped image leaves a space on either side of it, and the two come out as one
        // between "link" and "code". &#x41; is the letter A by its number, beside two entities
        // given by name.
        QTest::newRow("emphasis and links kept as their text, images dropped")
            << QByteArray("# The *Way* of [Light](http://example.org)\n\nSee **this** and _that_, "
                          "[a link](x.md \"t\") ![a picture](p.png) `code` &mdash; &amp; &#x41;.\n")
            << QStringList({QStringLiteral("The Way of Light|1|See this and that, a link code \u2014 & A.")});
        // The numbered list starts at 3 and keeps its own numbers. The two spaces after "end" are
        // Markdown's hard break and give a new line, while the plain line break inside the quote
        // becomes a space.
        QTest::newRow("text before the first heading, lists, a quote and a hard break")
            << QByteArray("Preface.\n\n# Body\n\n- one\n- two\n\n3. three\n4. four\n\n> quoted\n> still\n\nend  \nnext line\n")
            << QStringList({QStringLiteral("(none)|1|Preface."),
                            QStringLiteral("Body|1|\u2022 one\n\n\u2022 two\n\n3. three\n\n4. four\n\n    quoted still\n\nend\nnext line")});
        // The mark's three bytes must be gone before the first line is read, or they would end up
        // in the title. A row of = makes a first-level heading, a row of - a second-level one.
        QTest::newRow("setext headings and a byte order mark")
            << QByteArray("\xEF\xBB\xBFTitle\n=====\n\nText.\n\nSub\n---\n\nMore.\n")
            << QStringList({QStringLiteral("Title|1|Text."), QStringLiteral("Sub|1|More.")});
        // A section's page is the one its start falls on. B starts after 1,799 characters, still
        // on page 1; its two letters make 1,801, so C starts on page 2. Heading letters do not
        // count: with the "A" added, B would start at 1,800 and land on page 2.
        QTest::newRow("a page every 1,800 characters")
            << QByteArray("# A\n\n" + QByteArray(1799, 'x') + "\n\n# B\n\nyy\n\n# C\n\nz\n")
            << QStringList({QStringLiteral("A|1|") + QString(1799, u'x'), QStringLiteral("B|1|yy"),
                            QStringLiteral("C|2|z")});
    }

    void markdown()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, sections);
        QCOMPARE(readShape(BookImport::Kind::Markdown, QStringLiteral("md"), source), sections);
    }

    void plainText_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QStringList>("sections");

        // One paragraph of 30 wrapped lines of 60 is 1,829 characters once joined: longer than a section,
        // it is cut after its 29th line. The section fills past 1,800 characters, so the next begins a page on.
        const QString line(60, u'w');
        QByteArray wrapped;
        QStringList joined;
        for (int i = 0; i < 30; ++i) {
            wrapped += line.toLatin1() + "\n";
            joined << line;
        }
        QTest::newRow("wrapped lines joined, paragraphs grouped into sections of about 1,800 characters")
            << QByteArray("\xEF\xBB\xBF" "First paragraph\r\nwrapped here.\r\n\r\n" + wrapped + "\n\nNext one.\n\nLast.\n")
            << QStringList({QStringLiteral("I|1|First paragraph wrapped here.\n\n") + joined.mid(0, 29).join(u' ')
                                + QStringLiteral("\n\n") + line,
                            QStringLiteral("II|2|Next one.\n\nLast.")});
        // Headings in the text replace the numerals I, II that sections get otherwise. "#no
        // heading" has no space after the # and so stays part of the paragraph.
        QTest::newRow("a text with Markdown headings has a section a heading")
            << QByteArray("Before.\n\n# Genesis 1\nIn the beginning.\n\n## Genesis 2\nThus the heavens.\n#no heading\n")
            << QStringList({QStringLiteral("(none)|1|Before."), QStringLiteral("Genesis 1|1|In the beginning."),
                            QStringLiteral("Genesis 2|1|Thus the heavens. #no heading")});
        // Two CRs in a row make an empty line, which ends the paragraph just as it does with other
        // line ends.
        QTest::newRow("a lone CR ends a line too") << QByteArray("one\rtwo\r\rthree")
                                                   << QStringList({QStringLiteral("I|1|one two\n\nthree")});
    }

    void plainText()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, sections);
        QCOMPARE(readShape(BookImport::Kind::Text, QStringLiteral("txt"), source), sections);
    }

    // A file that makes no book is refused by name, with why, and nothing is written.
    void refusesBadText_data()
    {
        // The kind travels through the table as an int, and refusesBadText() casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("message"); // %1 is the file

        const int text = int(BookImport::Kind::Text);
        const int markdown = int(BookImport::Kind::Markdown);
        // \xC3 opens a two-byte character, and \x28, a plain bracket, cannot continue it.
        QTest::newRow("invalid UTF-8, by its line") << text << QByteArray("fine\nalso fine\nbad \xC3\x28 byte\n")
                                                    << "The text file %1 cannot be read: its line 3 is not valid UTF-8.";
        // \xE2\x80 are the first two bytes of a three-byte character, and the file ends before the
        // third. The fault has to be found at the end of the input, with no further byte to show
        // it.
        QTest::newRow("a character cut short at the end") << markdown << QByteArray("# One\n\ncut \xE2\x80")
                                                          << "The Markdown file %1 cannot be read: its line 3 is not valid UTF-8.";
        // The length 9 is given because a QByteArray made from a bare literal would end at the
        // NUL.
        QTest::newRow("a NUL byte") << text << QByteArray("one\ntw\0o\n", 9)
                                    << "The text file %1 cannot be read: its line 2 holds a NUL byte, which a text file never holds.";
        QTest::newRow("an empty file") << text << QByteArray() << "The text file %1 cannot be read: it holds no text.";
        QTest::newRow("blank lines only") << text << QByteArray("\xEF\xBB\xBF\n  \n\t\n")
                                          << "The text file %1 cannot be read: it holds no text.";
        // Headings alone do not make a book, although a single section may have an empty body.
        QTest::newRow("headings without text") << markdown << QByteArray("# One\n## Two\n")
                                               << "The Markdown file %1 cannot be read: it holds no text.";
    }

    void refusesBadText()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, source);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString in = folder.filePath(QStringLiteral("bad.txt"));
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(source) == source.size());
        // The file object lives until the end of the test, so it has to be closed here; until then
        // the bytes may still sit in its buffer and the import would find less than was written.
        file.close();
        const ImportOutcome made = BookImport::make(BookImport::Kind(kind), in, folder.filePath(QStringLiteral("bad.mdb")));
        QCOMPARE(made.result.message(), message.arg(in));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("bad.txt")}));
    }

    void refusesAPathThatCannotBeWritten()
    {
        const QString in = written(QStringLiteral("txt"), "Some text.\n");
        // The folder does not exist, and the import is expected to say so instead of creating it.
        // Just the start of the message is compared, leaving what follows the folder's name open.
        const QString out = m_dir.filePath(QStringLiteral("no such folder/book.mdb"));
        const ImportOutcome made = BookImport::make(BookImport::Kind::Text, in, out);
        QVERIFY(!made);
        QVERIFY2(made.result.message().startsWith(
                     QStringLiteral("cannot create a file in %1").arg(m_dir.filePath(QStringLiteral("no such folder")))),
                 qPrintable(made.result.message()));
        QVERIFY(!QFileInfo::exists(out));
    }

    // More headings than a book holds sections: neighbours are joined, spread through the book, and said.
    void joinsSectionsToFit()
    {
        // 32,767 + 233 gives the 33,000 headings named in the notice below.
        const int headings = BookSchema::maxSectionId + 233;
        QByteArray source;
        for (int i = 1; i <= headings; ++i)
            source += "# H" + QByteArray::number(i) + "\n\nt" + QByteArray::number(i) + "\n\n";
        ImportedBook book;
        QVERIFY(BookImport::read(BookImport::Kind::Markdown, written(QStringLiteral("md"), source), &book));
        QCOMPARE(qsizetype(book.sections.size()), qsizetype(BookSchema::maxSectionId));
        QCOMPARE(book.notices, QStringList({QStringLiteral("The file has 33,000 sections, more than the 32,767 a book "
                                                           "holds, so neighbouring sections were joined into 32,767.")}));
        qsizetype joined = 0;
        qint64 lastId = 0;
        for (const BookSection &section : book.sections) {
            // Ids have to run from 1 without a gap, also across the places where sections were
            // joined.
            QCOMPARE(section.id, lastId + 1);
            lastId = section.id;
            // When a section is joined to the one before, its heading becomes a line of the body,
            // and that is what is searched for here. 233 sections too many need 233 joins; finding
            // 233 sections with such a line means that no section took in more than one neighbour.
            joined += section.body.toString().contains(QStringLiteral("\r\n\r\nH")) ? 1 : 0;
        }
        QCOMPARE(joined, qsizetype(233));
        QCOMPARE(book.sections.front().roman.toString(), QStringLiteral("H1"));
        QVERIFY(book.sections.back().body.toString().endsWith(QStringLiteral("t%1").arg(headings)));
        // Nothing is lost: every heading's text is in the book, as a numeral or as a line.
        const BookSection &first = *std::find_if(book.sections.cbegin(), book.sections.cend(), [](const BookSection &s) {
            return s.body.toString().contains(QStringLiteral("\r\n\r\nH"));
        });
        // A joined body has three parts: its own text, the neighbour's heading and the neighbour's
        // text. If the section is H5, they are t5, H6 and t6; mid(1) takes off the H so that the
        // numbers can be compared.
        const QStringList parts = first.body.toString().split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(1), QStringLiteral("H%1").arg(first.roman.toString().mid(1).toInt() + 1));
    }
};

QTEST_GUILESS_MAIN(TestTextBooks)
#include "test_textbooks.moc"
