/*
 * Checks how notes read from a file are merged into a book, without a database or a window.
 * Helpers build a small book in memory, make a NotesDocument by writing and reading real Markdown,
 * and carry out a plan's changes on the records. NotesMerge::plan() only works out the changes and
 * the counts, so a test calls applied() to get the book as it would be afterwards. Many checks
 * then plan the same file again on that result, since a repeated import must change nothing.
 */
#include "store/bookfacts.h"
#include "notes/notesmarkdown.h"
#include "notes/notesmerge.h"

#include <QTest>

namespace {

// Two sections without a numeral on page 2, so that a heading "Section -, page 2" cannot tell them apart.
std::vector<NoteRecord> book(const QVariant &noteOnXii)
{
    // XII and XIII share page 34, so a page alone does not name a section. Sections 2 and 3 have a
    // null and an empty numeral, and both are written as "-".
    return {{1, QVariant(), 1, QStringLiteral("on the preface")},
            {2, QVariant(), 2, QVariant()},
            {3, QString(), 2, QVariant()},
            {12, QStringLiteral("XII"), 34, noteOnXii},
            {13, QStringLiteral("XIII"), 34, QVariant()}};
}

NotesDocument fileOf(const std::vector<NoteRecord> &notes)
{
    // The records pass through the real writer and reader, so the merge gets its numerals, pages
    // and line numbers in the form an imported file gives them.
    NotesDocument document;
    const std::optional<NotesIssue> fault =
        NotesMarkdown::read(NotesMarkdown::markdown(QString::fromLatin1(BookFacts::sampleTitle), notes), document);
    // The check macros return without a value and cannot be used in a function that returns a
    // document. A fault is only logged here, and the checks on the result have to catch it.
    if (fault)
        qWarning("%s", qPrintable(fault->message));
    return document;
}

NotesDocument fileWith(const QString &numeral, qint64 page, const QString &note)
{
    // The id 99 is in no book here and is not written to the file; a heading finds its section by
    // numeral and page alone.
    return fileOf({{99, numeral, page, note}});
}

// The book as it is once a plan's changes are written.
std::vector<NoteRecord> applied(std::vector<NoteRecord> records, const MergePlan &plan)
{
    // The records were taken by value, so the caller's book stays as it was and can be compared or
    // planned again.
    for (const NoteChange &change : plan.changes) {
        for (NoteRecord &record : records) {
            if (record.id == change.id) {
                // A change carries the note it was worked out from. If the record holds something
                // else, writing the change would overwrite text the plan never saw.
                if (!(record.note == change.before))
                    qWarning("change %lld is not over the note it was read as", change.id);
                record.note = change.after;
            }
        }
    }
    return records;
}

QVariant noteOf(const std::vector<NoteRecord> &records, qint64 id)
{
    for (const NoteRecord &record : records) {
        if (record.id == id)
            return record.note;
    }
    // Some rows expect a null note, so a missing section must answer with something else or it
    // would pass for an empty one.
    return QStringLiteral("<no such section>");
}

std::vector<NoteRecord> notedOnly(const std::vector<NoteRecord> &records)
{
    std::vector<NoteRecord> noted;
    for (const NoteRecord &record : records) {
        // BookNotes::isNote() decides what counts as a note, so sections with nothing to pass on
        // get no heading in the file.
        if (BookNotes::isNote(record.note))
            noted.push_back(record);
    }
    return noted;
}

enum class Outcome { Added, AlreadyThere, Joined, Skipped };

} // namespace

// This must stand outside any namespace and before the first use of Outcome as a test column,
// because QTest stores the column's values by their metatype.
Q_DECLARE_METATYPE(Outcome)

class TestNotesMerge : public QObject
{
    Q_OBJECT

private slots:
    void mergesOneHeading_data()
    {
        QTest::addColumn<QVariant>("own");          // the note of section XII in the book
        QTest::addColumn<QString>("numeral");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<QString>("imported");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QVariant>("after");        // the note of section XII afterwards
        QTest::addColumn<QString>("says");          // for a skipped heading

        const QString xii = QStringLiteral("XII");
        const QString theirs = QStringLiteral("theirs\r\non two lines");
        QTest::newRow("new: no note") << QVariant() << xii << qint64(34) << theirs << Outcome::Added << QVariant(theirs)
                                      << QString();
        QTest::newRow("new: an empty note") << QVariant(QString()) << xii << qint64(34) << theirs << Outcome::Added
                                            << QVariant(theirs) << QString();
        QTest::newRow("new: the blank of an emptied pane") << QVariant(QStringLiteral(" ")) << xii << qint64(34)
                                                           << theirs << Outcome::Added << QVariant(theirs) << QString();
        QTest::newRow("same") << QVariant(theirs) << xii << qint64(34) << theirs << Outcome::AlreadyThere
                              << QVariant(theirs) << QString();
        // Line ends and empty lines at the end do not count as a difference. The book's own text
        // then stays exactly as it was and is not replaced by the file's spelling of it.
        QTest::newRow("same but for line ends and a last line end")
            << QVariant(QStringLiteral("theirs\non two lines\n\n")) << xii << qint64(34) << theirs
            << Outcome::AlreadyThere << QVariant(QStringLiteral("theirs\non two lines\n\n")) << QString();
        QTest::newRow("different") << QVariant(QStringLiteral("mine")) << xii << qint64(34) << theirs << Outcome::Joined
                                   << QVariant(QStringLiteral("mine\r\n----- imported\r\ntheirs\r\non two lines"))
                                   << QString();
        // The line end that "mine" already has is used for the join, so the result is the same as
        // in the row above and no blank line appears before the divider.
        QTest::newRow("different, own ending in a line end")
            << QVariant(QStringLiteral("mine\r\n")) << xii << qint64(34) << theirs << Outcome::Joined
            << QVariant(QStringLiteral("mine\r\n----- imported\r\ntheirs\r\non two lines")) << QString();
        // A single letter could be something the reader meant, so it is joined and not replaced,
        // unlike the single blank above, which counts as no note.
        QTest::newRow("a note of one letter is kept")
            << QVariant(QStringLiteral("x")) << xii << qint64(34) << theirs << Outcome::Joined
            << QVariant(QStringLiteral("x\r\n----- imported\r\ntheirs\r\non two lines")) << QString();
        // The imported text is looked for among the parts of a joined note, not only compared with
        // the whole. This is what keeps a second import from adding it again.
        QTest::newRow("imported text already joined in")
            << QVariant(QStringLiteral("mine\r\n----- imported\r\ntheirs\r\non two lines")) << xii << qint64(34)
            << theirs << Outcome::AlreadyThere << QVariant(QStringLiteral("mine\r\n----- imported\r\ntheirs\r\non two lines"))
            << QString();
        QTest::newRow("no such numeral") << QVariant() << QStringLiteral("XIV") << qint64(34) << theirs
                                         << Outcome::Skipped << QVariant() << QStringLiteral("no Section XIV, page 34");
        QTest::newRow("the numeral on another page") << QVariant() << xii << qint64(35) << theirs << Outcome::Skipped
                                                     << QVariant() << QStringLiteral("no Section XII, page 35");
        // The heading "Section -, page 2" fits sections 2 and 3 alike. The merge must not pick
        // one, so the note is skipped with a message that gives the number of matches.
        QTest::newRow("two sections answer the heading") << QVariant() << QStringLiteral("-") << qint64(2) << theirs
                                                         << Outcome::Skipped << QVariant() << QStringLiteral("2 sections");
        QTest::newRow("nothing under the heading") << QVariant() << xii << qint64(34) << QStringLiteral("\r\n  \r\n")
                                                   << Outcome::Skipped << QVariant() << QStringLiteral("no note");
    }

    void mergesOneHeading()
    {
        QFETCH(QVariant, own);
        QFETCH(QString, numeral);
        QFETCH(qint64, page);
        QFETCH(QString, imported);
        QFETCH(Outcome, outcome);
        QFETCH(QVariant, after);
        QFETCH(QString, says);
        const std::vector<NoteRecord> before = book(own);
        NotesDocument document = fileWith(numeral, page, imported);
        if (imported.trimmed().isEmpty()) // the writer never writes an empty note; an editor may
            document.notes.at(0).text = imported;
        QCOMPARE(document.notes.size(), std::size_t(1));
        const MergePlan plan = NotesMerge::plan(before, document);

        // One heading has one outcome, so exactly one of the four counts is 1 and the others are
        // 0.
        QCOMPARE(plan.added, outcome == Outcome::Added ? 1 : 0);
        QCOMPARE(plan.alreadyThere, outcome == Outcome::AlreadyThere ? 1 : 0);
        QCOMPARE(plan.joined, outcome == Outcome::Joined ? 1 : 0);
        QCOMPARE(plan.skipped, outcome == Outcome::Skipped ? 1 : 0);
        const std::vector<NoteRecord> merged = applied(before, plan);
        QCOMPARE(noteOf(merged, 12), after);
        // Nothing but section XII ever changes.
        for (const NoteChange &change : plan.changes)
            QCOMPARE(change.id, 12);
        if (outcome == Outcome::Skipped) {
            QCOMPARE(plan.skippedHeadings.size(), std::size_t(1));
            QCOMPARE(plan.skippedHeadings[0].line, 3);
            QVERIFY2(plan.skippedHeadings[0].message.contains(says), qPrintable(plan.skippedHeadings[0].message));
        }

        // The same file again changes nothing, whatever the first time did.
        const MergePlan again = NotesMerge::plan(merged, document);
        QVERIFY(again.changes.empty());
        QCOMPARE(again.added + again.joined, 0);
        // A skipped heading is skipped again for the same cause, as the first plan changed nothing
        // that could give it a section or a note.
        QCOMPARE(again.skipped, plan.skipped);
    }

    // Two copies that trade their notes both ways end up holding each other's text once, and stay so.
    void copiesThatTradeNotesSettle()
    {
        std::vector<NoteRecord> first = book(QStringLiteral("written at home"));
        std::vector<NoteRecord> second = book(QStringLiteral("written on the road"));
        second[0].note = QVariant(); // the preface's note is only at home
        // Index 4 is section XIII. Each copy now has one note the other lacks, and both have their
        // own note on XII.
        second[4].note = QStringLiteral("only on the road");

        second = applied(second, NotesMerge::plan(second, fileOf(notedOnly(first))));
        QCOMPARE(noteOf(second, 12), QVariant(QStringLiteral("written on the road\r\n----- imported\r\nwritten at home")));
        QCOMPARE(noteOf(second, 1), QVariant(QStringLiteral("on the preface")));

        // The file from the second copy holds both parts of XII. The first copy already has
        // "written at home", so only the part after its own text is missing and only that is
        // joined on.
        const MergePlan back = NotesMerge::plan(first, fileOf(notedOnly(second)));
        QCOMPARE(back.added, 1);        // XIII
        QCOMPARE(back.alreadyThere, 1); // the preface
        QCOMPARE(back.joined, 1);       // XII gains the road's part only
        first = applied(first, back);
        QCOMPARE(noteOf(first, 12), QVariant(QStringLiteral("written at home\r\n----- imported\r\nwritten on the road")));

        // The two copies now hold the parts of XII in opposite order. Nothing is left to change,
        // so the parts are compared one by one and their order does not matter.
        const MergePlan settled = NotesMerge::plan(second, fileOf(notedOnly(first)));
        QVERIFY(settled.changes.empty());
        QCOMPARE(settled.alreadyThere, 3);
    }

    // A file that names one section twice merges both into it, the second onto what the first left.
    void theSameSectionTwiceInAFile()
    {
        const std::vector<NoteRecord> before = book(QVariant());
        NotesDocument document = fileOf({{12, QStringLiteral("XII"), 34, QStringLiteral("one")},
                                         {12, QStringLiteral("XII"), 34, QStringLiteral("two")},
                                         {12, QStringLiteral("XII"), 34, QStringLiteral("one")}});
        // The first "one" is added to the empty note, "two" is joined onto it, and the last "one"
        // is found in the joined text. Each heading must be compared with the note as the earlier
        // ones left it, not with the book.
        const MergePlan plan = NotesMerge::plan(before, document);
        QCOMPARE(plan.added, 1);
        QCOMPARE(plan.joined, 1);
        QCOMPARE(plan.alreadyThere, 1);
        // The counts go by heading but the changes go by section: one change runs from the note in
        // the book to the final text, with no step between.
        QCOMPARE(plan.changes.size(), std::size_t(1));
        QCOMPARE(plan.changes[0].before, QVariant());
        QCOMPARE(plan.changes[0].after, QVariant(QStringLiteral("one\r\n----- imported\r\ntwo")));
    }

    void theSummaryLine()
    {
        MergePlan plan;
        // Four different numbers, so that two counts swapped in the summary would show.
        plan.added = 3;
        plan.alreadyThere = 1;
        plan.joined = 2;
        plan.skipped = 4;
        QCOMPARE(NotesMerge::summary(plan), QStringLiteral("3 added, 1 already there, 2 joined, 4 skipped"));
    }
};

QTEST_MAIN(TestNotesMerge)
#include "test_notesmerge.moc"
