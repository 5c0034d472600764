/*
 * Adds bookmarks through the Add dialog on the reader's window, then opens the Edit dialog and
 * checks how each one's section is shown and spoken. One array drives both halves, so the order of
 * adding must match the order of the rows.
 */
#include "bookmarks/addbookmarkdialog.h"
#include "bookmarks/bookmarktools.h"
#include "bookmarks/editbookmarksdialog.h"
#include "reader/readerfixture.h"
#include "support/bookshapes.h"
#include "support/spokenname.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Finds one widget of a numbered row by its object name: "lblSection" with k = 2 looks for
// "lblSection_2". The result is null if no child has both that name and that type.
template <typename Widget>
Widget *part(EditBookmarksDialog *dialog, const QString &name, int k)
{
    return dialog->findChild<Widget *>(QStringLiteral("%1_%2").arg(name).arg(k));
}

} // namespace

// The bookmark room on the program's own window, with a book whose numerals are no Roman numerals.
class TestBookmarksInWindow : public QObject
{
    Q_OBJECT

private slots:
    // Bookmarks on numerals that are no Roman numerals, added and shown through the program's own window.
    void bookmarksOnLongNumeralsThroughTheWindow()
    {
        Reader r(BookShapes::chapters(), 1);
        BookmarkTools tools(r.room());
        QVERIFY(r.start());
        const std::pair<qint64, QString> marks[] = {{3, QStringLiteral("Genesis 3")}, {500, QStringLiteral("Psalms 23")},
                                                    {700, BookShapes::longNumeral}};
        for (const auto &[id, numeral] : marks) {
            // The move comes first, because the dialog's title is checked against this section and
            // the page now being read.
            QVERIFY(r.goTo(id));
            r.item("mnuBookMark_0")->trigger();
            QVERIFY(tools.addDialog());
            QCOMPARE(tools.addDialog()->windowTitle(),
                     QStringLiteral("Add BookMark to Section: %1, page %2").arg(numeral).arg(r.reading.page().firstPage.toString()));
            tools.addDialog()->descriptionBox()->setText(QStringLiteral("On ") + numeral);
            tools.addDialog()->okButton()->click();
            // Closing may need the event loop, so this waits until the dialog is gone; otherwise
            // the next round could meet the old one.
            QTRY_VERIFY(!tools.addDialog());
        }
        r.item("mnuBookMark_1")->trigger();
        EditBookmarksDialog *dialog = tools.editDialog();
        QVERIFY(dialog);
        for (int k = 0; k < 3; ++k) {
            auto *label = part<QLabel>(dialog, QStringLiteral("lblSection"), k);
            const QString &numeral = marks[k].second;
            // The spoken name must be the whole numeral in every row, even where the label's text
            // is cut.
            QCOMPARE(spokenName(label), numeral);
            if (k < 2)
                QCOMPARE(label->text(), numeral); // shown whole
            else
                QCOMPARE(label->toolTip(), numeral); // cut, and whole on pointing
        }
    }
};

QTEST_MAIN(TestBookmarksInWindow)
#include "test_bookmarksinwindow.moc"
