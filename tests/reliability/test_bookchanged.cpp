#include "bookprobe.h"
#include "common/textbox.h"
#include "reader/readerfixture.h"
#include "store/recordcursor.h"
#include "support/testbook.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cstdio>

// Another program deletes, truncates or replaces the book while it is open: the next read or note write
// says so and names the file, the cursor stays where it was, and whatever now stands at the path is
// left as it is.
class BookChangedTest : public QObject
{
    Q_OBJECT

private slots:
    void noteWriteAfterChange_data();
    void noteWriteAfterChange();
    void readAfterChange_data();
    void readAfterChange();
    void windowKeepsTheNoteAfterChange();
};

namespace {

enum class Change { Deleted, TruncatedToNothing, TruncatedToHalf, Replaced, ReplacedByText };

// Does to the file what another program might; gives the bytes now at the path.
QByteArray change(const QString &path, Change how)
{
    QFile file(path);
    switch (how) {
    case Change::Deleted:
        QFile::remove(path);
        return {};
    case Change::TruncatedToNothing:
        file.resize(0);
        return {};
    case Change::TruncatedToHalf:
        file.resize(file.size() / 2);
        break;
    case Change::Replaced: {
        // A different, good book renamed into place, the way an installer or a sync tool does it.
        static TestBook other(TestBook::generatedRows(3));
        const QString fresh = path + QStringLiteral(".new");
        QFile::copy(other.path(), fresh);
        std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData());
        break;
    }
    case Change::ReplacedByText: {
        const QString fresh = path + QStringLiteral(".new");
        QFile text(fresh);
        text.open(QIODevice::WriteOnly);
        text.write("not a book at all\n");
        text.close();
        std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData());
        break;
    }
    }
    return BookProbe::bytes(path);
}

void addChanges()
{
    QTest::addColumn<Change>("how");
    QTest::newRow("deleted") << Change::Deleted;
    QTest::newRow("truncated to nothing") << Change::TruncatedToNothing;
    QTest::newRow("truncated to half") << Change::TruncatedToHalf;
    QTest::newRow("replaced by another book") << Change::Replaced;
    QTest::newRow("replaced by a text file") << Change::ReplacedByText;
}

bool namesTheBook(const QString &message, const QString &path)
{
    return message.contains(QDir::toNativeSeparators(path));
}

} // namespace

void BookChangedTest::noteWriteAfterChange_data()
{
    addChanges();
}

void BookChangedTest::noteWriteAfterChange()
{
    QFETCH(Change, how);
    TestBook book(TestBook::generatedRows(200));
    QVERIFY(book.isValid());
    RecordCursor cursor;
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    QVERIFY(cursor.setBookmark(Bookmark{150}));

    const QByteArray left = change(book.path(), how);
    cursor.editNote(QStringLiteral("written after the change"));
    QSignalSpy failed(&cursor, &RecordCursor::noteWriteFailed);
    const StoreResult written = cursor.update();
    QVERIFY2(!written, "a note written into a file that is gone from its path is a lost note");
    QVERIFY2(namesTheBook(written.message(), book.path()), qPrintable(written.message()));
    // The cause may be a sentence of its own; the message around it still ends in one full stop.
    QVERIFY2(written.message().endsWith(u'.') && !written.message().endsWith(QLatin1String("..")),
             qPrintable(written.message()));
    QCOMPARE(failed.count(), 1);
    QVERIFY(cursor.hasPendingEdit());
    QCOMPARE(cursor.bookmark().id, 150);
    QVERIFY(BookProbe::bytes(book.path()) == left);
    QCOMPARE(QFileInfo::exists(book.path()), how != Change::Deleted);
}

void BookChangedTest::readAfterChange_data()
{
    addChanges();
}

void BookChangedTest::readAfterChange()
{
    QFETCH(Change, how);
    TestBook book(TestBook::generatedRows(200));
    QVERIFY(book.isValid());
    RecordCursor cursor;
    cursor.setDatabaseName(book.path());
    QVERIFY(cursor.refresh());
    QVERIFY(cursor.setBookmark(Bookmark{2}));

    const QByteArray left = change(book.path(), how);
    QSignalSpy moved(&cursor, &RecordCursor::repositioned);
    const StoreResult read = cursor.setBookmark(Bookmark{190});
    QVERIFY2(!read, "a section read from a file that is gone from its path is not the book on the disk");
    QVERIFY2(namesTheBook(read.message(), book.path()), qPrintable(read.message()));
    QCOMPARE(moved.count(), 0);
    QCOMPARE(cursor.bookmark().id, 2);
    QVERIFY(BookProbe::bytes(book.path()) == left);
}

// Through the real window: the reader is told, by name, and stays on the section with the note.
void BookChangedTest::windowKeepsTheNoteAfterChange()
{
    Reader r(pagedRows(4), 1);
    QVERIFY(r.start());
    change(r.path, Change::Replaced);
    r.window->notePane()->setText(QStringLiteral("years of thought"));
    QTest::mouseClick(r.window->findChild<QToolButton *>(QStringLiteral("datMain_next")), Qt::LeftButton);
    QCOMPARE(r.ui.messages.size(), 1);
    QVERIFY2(namesTheBook(r.ui.messages.first().text, r.path), qPrintable(r.ui.messages.first().text));
    QCOMPARE(r.window->notePane()->text(), QStringLiteral("years of thought"));
    QCOMPARE(r.window->windowTitle(), QStringLiteral("Lumivane - Section: I  p.3"));
}

QTEST_MAIN(BookChangedTest)
#include "test_bookchanged.moc"
