/*
 * Runs the EPUB importer over small archives built on the spot and checks the book it yields or
 * the words with which it refuses. Fixtures start as lists of entries, or as raw bytes where the
 * archive itself has to be malformed, and are saved to temporary folders. Tests of content go
 * through BookImport::read() and flatten the result with shape(), so a whole book compares as one
 * list of strings. Tests that care about leftovers go through BookImport::make() with an output
 * path beside the input, then list the folder to see that the input stands there alone.
 */
#include "epubfile.h"

#include "newbook/bookimport.h"
#include "newbook/boundedzip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using EpubFile::Entry;
using EpubFile::Item;

namespace {

// "numeral|page|body" for each section, the body's CR LF shown as \n: the whole book at a glance.
QStringList shape(const ImportedBook &book)
{
    // A section without a heading has an invalid roman and prints as (none), which keeps it apart
    // from a heading that is merely empty. Headings in the fixtures must hold no marker such as
    // %2, because the arg() calls are chained and the next one would fill a marker brought in by
    // the heading.
    QStringList rows;
    for (const BookSection &section : book.sections) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(section.roman.isValid() ? section.roman.toString() : QStringLiteral("(none)"))
                    .arg(section.page)
                    .arg(section.body.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    return rows;
}

// Gives a one-chapter book whose text sits inside depth open divs. The closing tags match the
// opening ones in number, so the chapter stays well-formed and depth is the one thing it puts to
// the test.
QList<Entry> nestedDivs(int depth)
{
    QByteArray body;
    for (int i = 0; i < depth; ++i)
        body += "<div>";
    body += "the deepest words";
    for (int i = 0; i < depth; ++i)
        body += "</div>";
    return EpubFile::epub3(QStringLiteral("Deep"), {"<h1>Deep</h1>" + body});
}

// Gives a book whose chapter holds nested entities: lol1 is ten times lol, and lol2 to lol9 are
// each ten times the one before. The single &lol9; in the body therefore stands for 10^9 copies of
// "lol", three billion characters, out of a few hundred bytes. lol1 is written outside the loop
// because the entity it repeats has no number in its name.
QList<Entry> billionLaughs()
{
    QByteArray chapter = "<?xml version=\"1.0\"?>\n<!DOCTYPE html [\n<!ENTITY lol \"lol\">\n";
    chapter += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n";
    for (int i = 2; i <= 9; ++i) {
        chapter += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            chapter += "&lol" + QByteArray::number(i - 1) + ";";
        chapter += "\">\n";
    }
    chapter += "]>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><h1>Laughs</h1><p>&lol9;</p></body></html>\n";
    // epub3() takes chapter bodies, and a DOCTYPE cannot stand inside a body. So the book is made
    // with a placeholder chapter, whose bytes are then replaced whole; this relies on the chapter
    // being the last entry.
    QList<Entry> entries = EpubFile::epub3(QStringLiteral("Laughs"), {"<p>x</p>"});
    entries.last().second = chapter;
    return entries;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. One object serves them all, so m_dir is shared between the tests and goes away with
// the object; files put there need names of their own.
class TestEpubBook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A fixture that cannot be written says nothing about the importer, so qFatal() ends the whole
    // run instead of failing one test. A name used twice would lead two tests to the same path in
    // m_dir.
    QString written(const QString &name, const QList<Entry> &entries)
    {
        const QString path = m_dir.filePath(name);
        if (!EpubFile::writeZip(path, entries))
            qFatal("libzip could not write %s", qPrintable(path));
        return path;
    }

    QString written(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // QVERIFY cannot be used here, since it leaves with a plain return and this method has a value
    // to give back. A failed read is therefore logged with its message and the book is returned as
    // it stands, which leaves the caller's comparison to fail.
    ImportedBook readOrFail(const QString &path)
    {
        ImportedBook book;
        const ImportOutcome read = BookImport::read(BookImport::Kind::Epub, path, &book);
        if (!read)
            qWarning("%s", qPrintable(read.result.message()));
        return book;
    }

private slots:
    // An EPUB 3 with a navigation document and a page list: the nav is no section, the pages are the
    // list's own, and the markup reads as text.
    void readsAnEpub3WithItsPageList()
    {
        // The page list covers three kinds of target: an id inside a document, a document without
        // a fragment, meaning its start (13), and a percent-encoded fragment, where pg%2015 has to
        // be decoded to match the id "pg 15". It jumps from 13 to 15, so a counted page number
        // could not pass for a listed one.
        const QByteArray nav = EpubFile::xhtml(
            "<nav epub:type=\"toc\"><ol><li><a href=\"c1.xhtml\">One</a></li></ol></nav>"
            "<nav epub:type=\"page-list\" hidden=\"\"><ol><li><a href=\"c1.xhtml#pg-i\">i</a></li>"
            "<li><a href=\"c1.xhtml#pg12\">12</a></li><li><a href=\"c2.xhtml\">13</a></li>"
            "<li><a href=\"c2.xhtml#pg%2015\">15</a></li></ol></nav>");
        // Each piece checks one rule of turning markup into text: a line break in the source
        // becomes a single space while <br/> becomes a real line break, a <p> inside an <li> adds
        // no blank line of its own, and an h4 stays a paragraph instead of starting a section.
        const QByteArray c1 = EpubFile::xhtml(
            "<p id=\"pg-i\">A foreword.</p><h1 id=\"pg12\">The <em>First</em> Day</h1>"
            "<p>One <b>bold</b> word,\n   spread over lines.</p><p>A line<br/>broken.</p>"
            "<ul><li>apple</li><li><p>pear</p></li></ul><ol><li>first</li><li>second</li></ol>"
            "<blockquote><p>Quoted words.</p></blockquote><h4>A small heading</h4><p>After it.</p>");
        const QByteArray c2 = EpubFile::xhtml("<h2>The Second Day</h2><p>Page thirteen.</p>"
                                              "<h3 id=\"pg 15\">Evening</h3><p>Page fifteen.</p>");
        // The navigation document is marked by its "nav" property and is also listed in the spine
        // below, so leaving it out of the sections has to be a decision of the importer. The image
        // is in the manifest alone.
        const QList<Item> manifest = {{QStringLiteral("nav"), QStringLiteral("nav.xhtml"),
                                       QStringLiteral("application/xhtml+xml"), QStringLiteral("nav")},
                                      {QStringLiteral("c1"), QStringLiteral("c1.xhtml")},
                                      {QStringLiteral("c2"), QStringLiteral("c2.xhtml")},
                                      {QStringLiteral("img"), QStringLiteral("i.png"), QStringLiteral("image/png")}};
        const QString path = written(
            QStringLiteral("three.epub"),
            QList<Entry>{{QStringLiteral("mimetype"), "application/epub+zip"},
                         {QStringLiteral("META-INF/container.xml"), EpubFile::container()},
                         {QStringLiteral("OEBPS/content.opf"),
                          EpubFile::package(QStringLiteral("Days  of\nLight"), manifest,
                                            {QStringLiteral("nav"), QStringLiteral("c1"), QStringLiteral("c2")})},
                         {QStringLiteral("OEBPS/nav.xhtml"), nav},
                         {QStringLiteral("OEBPS/c1.xhtml"), c1},
                         {QStringLiteral("OEBPS/c2.xhtml"), c2},
                         {QStringLiteral("OEBPS/i.png"), QByteArray("\x89PNG", 4)}});
        const ImportedBook book = readOrFail(path);
        // The package holds this title with two spaces and a line break in it, so the comparison
        // also checks that runs of white space shrink to one space.
        QCOMPARE(book.title, QStringLiteral("Days of Light"));
        QCOMPARE(shape(book), QStringList({
                                  QStringLiteral("(none)|1|A foreword."),
                                  QStringLiteral("The First Day|12|One bold word, spread over lines.\n\nA line\nbroken.\n\n"
                                                 "\u2022 apple\n\n\u2022 pear\n\n1. first\n\n2. second\n\n"
                                                 "    Quoted words.\n\nA small heading\n\nAfter it."),
                                  QStringLiteral("The Second Day|13|Page thirteen."),
                                  QStringLiteral("Evening|15|Page fifteen."),
                              }));
        QVERIFY(book.notices.isEmpty());
    }

    // An EPUB 2: the NCX's page list, HTML's entities in an XHTML 1.1 document, the spine's order over
    // the manifest's, and documents in a folder of their own.
    void readsAnEpub2WithItsNcx()
    {
        // The DOCTYPE names the XHTML 1.1 DTD by its public identifier, and the archive holds no
        // copy of it. &nbsp;, &mdash; and &ldquo; are not among XML's five built-in entities, so
        // they resolve only if the importer knows them by itself.
        const QByteArray doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                                   "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
                                   "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body>";
        // The second page target sits on a paragraph in the middle of b.html, not on a heading, to
        // tell a section's first page from pages that begin inside it.
        const QByteArray ncx =
            "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">"
            "<navMap><navPoint id=\"n1\"><navLabel><text>Later</text></navLabel><content src=\"text/b.html\"/></navPoint></navMap>"
            "<pageList><pageTarget type=\"normal\" value=\"4\"><navLabel><text>4</text></navLabel>"
            "<content src=\"text/a.html#p4\"/></pageTarget><pageTarget type=\"normal\" value=\"9\">"
            "<navLabel><text>9</text></navLabel><content src=\"text/b.html#p9\"/></pageTarget></pageList></ncx>";
        // The manifest lists b before a while the spine below says a, then b; the expected rows
        // follow the spine. The id "ncx" is what the package passes on as its table of contents.
        const QList<Item> manifest = {{QStringLiteral("b"), QStringLiteral("text/b.html")},
                                      {QStringLiteral("a"), QStringLiteral("text/a.html")},
                                      {QStringLiteral("ncx"), QStringLiteral("toc.ncx"), QStringLiteral("application/x-dtbncx+xml")}};
        const QString path = written(
            QStringLiteral("two.epub"),
            QList<Entry>{{QStringLiteral("mimetype"), "application/epub+zip"},
                         {QStringLiteral("META-INF/container.xml"), EpubFile::container(QStringLiteral("content.opf"))},
                         {QStringLiteral("content.opf"),
                          EpubFile::package(QStringLiteral("Second Edition"), manifest,
                                            {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("ncx"))},
                         {QStringLiteral("toc.ncx"), ncx},
                         {QStringLiteral("text/a.html"),
                          doctype + "<h1 id=\"p4\">Morning&nbsp;Prayer</h1><p>Light &mdash; and &ldquo;peace&rdquo;.</p></body></html>"},
                         {QStringLiteral("text/b.html"),
                          doctype + "<h1>Night</h1><p>Before.</p><p id=\"p9\">After the page.</p><h2>Late</h2><p>End.</p></body></html>"}});
        const ImportedBook book = readOrFail(path);
        QCOMPARE(book.title, QStringLiteral("Second Edition"));
        // Page 4 begins at the heading in a.html and still holds when b.html opens, so "Night" is
        // on 4. The target p9 falls inside that section and leaves its number alone; "Late" is the
        // first heading after it and gets 9.
        QCOMPARE(shape(book), QStringList({
                                  QStringLiteral("Morning Prayer|4|Light \u2014 and \u201Cpeace\u201D."),
                                  QStringLiteral("Night|4|Before.\n\nAfter the page."),
                                  QStringLiteral("Late|9|End."),
                              }));
    }

    // Without a page list a page falls every 1,800 characters; headings h1 to h3 nest into sections of
    // their own, an image-only chapter adds nothing, and a book without dc:title has no title of its own.
    void nestedHeadingsAndPagesByLength()
    {
        // Exactly 1,800 characters, the length of one page: "Chapter 1" starts on page 1 and fills
        // it, so "Verse" starts on page 2. "Chapter 2" comes one letter later and is still on 2.
        const QByteArray long1800(1800, 'a');
        const QString path = written(
            QStringLiteral("nested.epub"),
            EpubFile::epub3(QString(), {"<h1>Part One</h1><h2>Chapter 1</h2><p>" + long1800 + "</p><h3>Verse</h3><p>b</p>",
                                        "<div><img src=\"plate.png\" alt=\"A plate\"/></div>",
                                        "<h2>Chapter <span>2</span></h2><p>c</p>"}));
        const ImportedBook book = readOrFail(path);
        QVERIFY(book.title.isEmpty());
        // "Part One" is followed at once by another heading and still gets a row, with an empty
        // body: a heading without text is kept as long as the book has text elsewhere. The plate's
        // alt text shows up nowhere.
        QCOMPARE(shape(book), QStringList({
                                  QStringLiteral("Part One|1|"),
                                  QStringLiteral("Chapter 1|1|") + QString::fromLatin1(long1800),
                                  QStringLiteral("Verse|2|b"),
                                  QStringLiteral("Chapter 2|2|c"),
                              }));
    }

    // Markup nested ten thousand deep is read by a parser that keeps its own stack, not by recursion.
    void deeplyNestedMarkupIsRead()
    {
        const ImportedBook book = readOrFail(written(QStringLiteral("deep.epub"), nestedDivs(10000)));
        QCOMPARE(shape(book), QStringList({QStringLiteral("Deep|1|the deepest words")}));
    }

    // A font obfuscated by the EPUB's own rules is no protection of the text.
    void obfuscatedFontsAreNoProtection()
    {
        // The added entry declares the font algorithm for OEBPS/font.otf, a file the archive does
        // not hold, so the declaration alone is under test. refusesAProtectedEpub() is its
        // counterpart, with a cipher named for a chapter.
        QList<Entry> entries = EpubFile::epub3(QStringLiteral("Fonts"), {"<h1>One</h1><p>Text.</p>"});
        entries.append({QStringLiteral("META-INF/encryption.xml"),
                        "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
                        "Algorithm=\"http://www.idpf.org/2008/embedding\"/><enc:CipherData><enc:CipherReference "
                        "URI=\"OEBPS/font.otf\"/></enc:CipherData></enc:EncryptedData></encryption>"});
        QCOMPARE(shape(readOrFail(written(QStringLiteral("fonts.epub"), entries))), QStringList({QStringLiteral("One|1|Text.")}));
    }

    // Every bad EPUB is refused by name, with why, and no book and no temporary file is left.
    void refusesBadEpubs_data()
    {
        QTest::addColumn<QByteArray>("archive"); // the file's bytes, when not built from entries
        QTest::addColumn<QList<Entry>>("entries");
        // Qt Test turns a string literal into a QString when it is streamed into a row, which
        // suits this column. It does no such thing for QByteArray, so the archive column needs its
        // values spelled out with their type.
        QTest::addColumn<QString>("why");        // after "The EPUB file PATH cannot be read: "

        // The entries stand in a fixed order: 0 is the mimetype, 1 the container, 2 the package
        // document and 3 the one chapter. The removeAt() and last() calls below count on it.
        const QList<Entry> good = EpubFile::epub3(QStringLiteral("Good"), {"<h1>One</h1><p>Text.</p>"});
        QTest::newRow("not a zip") << QByteArray("Just some text, no archive at all.\n") << QList<Entry>()
                                   << "it is not a zip archive, or it is cut short.";
        QList<Entry> noContainer = good;
        noContainer.removeAt(1);
        QTest::newRow("no container") << QByteArray() << noContainer
                                      << "it has no META-INF/container.xml, which every EPUB holds.";
        QList<Entry> noPackage = good;
        noPackage.removeAt(2);
        QTest::newRow("no package document") << QByteArray() << noPackage
                                             << "its package document OEBPS/content.opf is missing.";
        // The package still names the chapter in its manifest and spine; just the file behind it
        // is gone.
        QList<Entry> missingChapter = good;
        missingChapter.removeLast();
        QTest::newRow("a spine document missing") << QByteArray() << missingChapter
                                                  << "its document OEBPS/c1.xhtml is missing.";
        QTest::newRow("only images") << QByteArray()
                                     << EpubFile::epub3(QStringLiteral("Plates"), {"<img src=\"a.png\" alt=\"\"/>"})
                                     << "it holds no text.";
        // The text in brackets is the message of Qt's XML reader, including its own full stop
        // before the bracket closes. A Qt that words it differently would change this row.
        QList<Entry> badXml = good;
        badXml.last().second = "<html><body><p>unclosed</body></html>";
        QTest::newRow("a document that is no XML") << QByteArray() << badXml
                                                   << "its document OEBPS/c1.xhtml is not well-formed XML (line 1: "
                                                      "Opening and ending tag mismatch.).";
        // The stray file is in neither the manifest nor the spine. The name alone has to get the
        // archive refused, even though no chapter would ever lead to it.
        QList<Entry> climbing = good;
        climbing.append({QStringLiteral("../evil.xhtml"), "<p>out</p>"});
        QTest::newRow("a name that climbs out") << QByteArray() << climbing
                                                << "it holds a file named \"../evil.xhtml\", which points outside the book.";
        QList<Entry> absolute = good;
        absolute.append({QStringLiteral("/etc/evil"), "x"});
        QTest::newRow("an absolute name") << QByteArray() << absolute
                                          << "it holds a file named \"/etc/evil\", which points outside the book.";
        // The four entries of the good book plus maxEntries empty ones make 10,004. The expected
        // message spells both figures out, so a change of maxEntries has to be carried over to it.
        QList<Entry> many = good;
        for (int i = 0; i < BoundedZip::maxEntries; ++i)
            many.append({QStringLiteral("OEBPS/x%1.txt").arg(i), QByteArray()});
        QTest::newRow("too many files") << QByteArray() << many
                                        << "it holds 10,004 files, more than the 10,000 an EPUB may hold.";
        // The header claims 4,294,967,280 bytes while the data unpacks to 1 MiB, so it is the
        // claim that gets it refused. The archive has no container either, yet the message is
        // about size: the sizes are checked before the container is missed.
        QTest::newRow("a bomb that says so") << EpubFile::lyingZip(QStringLiteral("OEBPS/c1.xhtml"), 0xFFFFFFF0ull, 1 << 20)
                                             << QList<Entry>() << "its files would unpack to more than 512 MB.";
        // The reverse case: 100 claimed bytes pass a check of the declared sizes, and the 8 MiB of
        // zeros show only while unpacking. The entry bears the container's name so that the
        // importer has a reason to unpack it.
        QTest::newRow("a bomb that lies") << EpubFile::lyingZip(QStringLiteral("META-INF/container.xml"), 100, 8 << 20)
                                          << QList<Entry>()
                                          << "its file META-INF/container.xml unpacks to more than the archive says it holds.";
        QByteArray cut;
        {
            QTemporaryDir scratch;
            const QString whole = scratch.filePath(QStringLiteral("whole.epub"));
            EpubFile::writeZip(whole, good);
            QFile file(whole);
            file.open(QIODevice::ReadOnly);
            cut = file.readAll();
            // A zip keeps its central directory at the end of the file. Losing the last third
            // takes that away, which is why the message is the same as for a file that was never a
            // zip.
            cut.chop(cut.size() / 3);
        }
        QTest::newRow("cut short") << cut << QList<Entry>() << "it is not a zip archive, or it is cut short.";
    }

    void refusesBadEpubs()
    {
        QFETCH(QByteArray, archive);
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, why);
        QTemporaryDir folder;
        const QString in = folder.filePath(QStringLiteral("bad.epub"));
        // An empty archive column means that the row is described by its entries, so a row fills
        // one of the two columns and leaves the other empty.
        if (!archive.isEmpty()) {
            QFile file(in);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size());
        } else {
            QVERIFY(EpubFile::writeZip(in, entries));
        }
        const ImportOutcome made = BookImport::make(BookImport::Kind::Epub, in, folder.filePath(QStringLiteral("bad.mdb")));
        QVERIFY(!made);
        // A stop asked for by the caller is reported apart from an error, and a refusal must not
        // pass for one.
        QVERIFY(!made.stopped);
        // arg() with two values fills both markers in one pass, so a percent sign in the path or
        // in the reason is left as it is.
        QCOMPARE(made.result.message(), QStringLiteral("The EPUB file %1 cannot be read: %2").arg(in, why));
        // The folder is new for each row and the output was to go there too, so anything the
        // import left behind, hidden files included, would appear in this list.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("bad.epub")}));
    }

    // Entities expand within Qt's limit: a billion laughs is refused, naming the document.
    void refusesABillionLaughs()
    {
        const QString in = written(QStringLiteral("laughs.epub"), billionLaughs());
        ImportedBook book;
        const ImportOutcome read = BookImport::read(BookImport::Kind::Epub, in, &book);
        QVERIFY(!read);
        const QString message = read.result.message();
        // The line number is left open, but the document has to be named. The check for "expansion
        // limit" below then makes sure that the limit was the cause, since a slip in the fixture's
        // XML would give the same beginning.
        QVERIFY2(message.startsWith(QStringLiteral("The EPUB file %1 cannot be read: its document OEBPS/c1.xhtml is "
                                                   "not well-formed XML (line ").arg(in)), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("expansion limit")), qPrintable(message));
    }

    void refusesAProtectedEpub()
    {
        QList<Entry> entries = EpubFile::epub3(QStringLiteral("Locked"), {"<h1>One</h1><p>Text.</p>"});
        entries.append({QStringLiteral("META-INF/encryption.xml"),
                        "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
                        "Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/><enc:CipherData><enc:CipherReference "
                        "URI=\"OEBPS/c1.xhtml\"/></enc:CipherData></enc:EncryptedData></encryption>"});
        // The chapter in the archive is in fact plain, readable XHTML. The refusal therefore rests
        // on what encryption.xml declares, and its message has a form of its own, without the
        // "cannot be read:" of damaged files.
        const QString in = written(QStringLiteral("locked.epub"), entries);
        ImportedBook book;
        const ImportOutcome read = BookImport::read(BookImport::Kind::Epub, in, &book);
        QCOMPARE(read.result.message(), QStringLiteral("The EPUB file %1 is protected and cannot be read.").arg(in));
    }

    // A stop asked for at any step leaves nothing: no book, no temporary file, no journal.
    void aStopLeavesNothing_data()
    {
        // The book's 20 documents are asked about one by one, then the read's end, then the write twice.
        QTest::addColumn<int>("stopAt");
        // The value is the number of the call that is first told to stop. With 3, two documents go
        // through and the third question is answered no; 22 and 23 are the two questions of the
        // write, after 20 documents and the read's end.
        QTest::newRow("while reading") << 3;
        QTest::newRow("before the write") << 22;
        QTest::newRow("after the write, before the rename") << 23;
    }

    void aStopLeavesNothing()
    {
        QFETCH(int, stopAt);
        QTemporaryDir folder;
        QList<QByteArray> chapters;
        // The number of chapters and the rows of aStopLeavesNothing_data() belong together: one
        // chapter more would move the steps of the write to 23 and 24.
        for (int i = 0; i < 20; ++i)
            chapters.append("<h1>Chapter " + QByteArray::number(i) + "</h1><p>Words.</p>");
        const QString in = folder.filePath(QStringLiteral("long.epub"));
        QVERIFY(EpubFile::writeZip(in, EpubFile::epub3(QStringLiteral("Long"), chapters)));
        int asked = 0;
        // The callback returns true to carry on. Once the count reaches stopAt it returns false,
        // and it would go on doing so if asked again.
        const ImportOutcome made = BookImport::make(BookImport::Kind::Epub, in, folder.filePath(QStringLiteral("long.mdb")),
                                                    nullptr, [&](int, int) { return ++asked < stopAt; });
        // A stop is no error: stopped is set while the result stays ok, so a caller has to look at
        // both to tell a stop from a finished book.
        QVERIFY(made.stopped);
        QVERIFY(made.result.ok());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("long.epub")}));
    }
};

// The importer needs no window, so a main without a GUI application is enough. The .moc include
// has to follow the class, because a class with Q_OBJECT in a .cpp file gets its meta-object code
// from there.
QTEST_GUILESS_MAIN(TestEpubBook)
#include "test_epubbook.moc"
