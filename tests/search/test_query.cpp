/*
 * Checks the query dialog, which narrows the book to the sections that match up to seven terms. A
 * test fills the boxes and presses OK; the terms become patterns in a record source, the session
 * reloads from it, and the first found section is shown with a count message or, if asked, a
 * header index. With no match the whole book comes back, and a pattern the store rejects leaves
 * the dialog open and the book unchanged. Terms outlive the dialog; connectors and the header tick
 * do not. The query flag stays on until UnQuery.
 */
#include "search/findintext.h"
#include "search/headerswindow.h"
#include "search/querydialog.h"
#include "search/querymode.h"
#include "searchfixture.h"

#include "common/readershell.h"
#include "common/textbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// Three sections a page, one page each from 3 on.
std::vector<TestRow> queryRows()
{
    return {row(1, 3, "alpha"),
            row(2, 4, "beta"),
            row(3, 5, "gamma"),
            row(4, 6, "beta and gamma"),
            row(5, 7, "alpha with gamma"),
            row(6, 8, "She said \"yes\" to Alpha."),
            row(7, 9, "two  blanks"),
            row(8, 10, "100% sure_thing"),
            row(9, 11, "delta")};
}

const QString noParagraphs =
    QStringLiteral("There were no paragraphs with the text you chose. Try other text, or less text.");

QString countMessage(int n)
{
    return QStringLiteral("Query Results:\r\n\r\nThere were %1 paragraph/sections found.\r\n\r\nTo see a nice list of "
                          "their headers choose the VIEW menu then the HEADERS INDEX option.")
        .arg(n);
}

// Returns the dialog the tools hold after the click. The click is handled at once, so the pointer
// is ready on return; it goes stale when the dialog is closed or reloaded, and a test then has to
// ask again.
QueryDialog *openDialog(Searcher &s)
{
    s.window->queryButton(0)->click();
    return s.tools.query().dialog();
}

// Fills the boxes from the first on and leaves those past the end of either list as they are.
// connectors[k] goes to the box beside term k + 1, the one it joins: {"OR", "AND"} puts OR before
// the second term and AND before the third.
void fill(QueryDialog *dialog, const QStringList &terms, const QStringList &connectors = {})
{
    for (int k = 0; k < terms.size(); ++k)
        dialog->termBox(k)->setText(terms[k]);
    for (int k = 0; k < connectors.size(); ++k)
        dialog->connectorBox(k)->setCurrentText(connectors[k]);
}

} // namespace

class TestQuery : public QObject
{
    Q_OBJECT

private slots:
    void oneTermNarrowsTheBook()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QVERIFY(s.goTo(7));
        QueryDialog *dialog = openDialog(s);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Query to view only certain paragraphs"));
        fill(dialog, {"Alpha"});
        dialog->button(QueryDialog::Ok)->click();

        Query expected;
        // The first term carries And although nothing stands before it, and its text is put
        // between stars to match anywhere in the body. The match ignores case: "Alpha" finds the
        // lower-case 1 and 5 as well as 6.
        expected.terms.push_back({Query::Connector::And, Criteria::like(BookField::Body, "*Alpha*")});
        QCOMPARE(s.reading.recordSource(), RecordSource::fromQuery(expected));
        QCOMPARE(s.setIds(), (QList<qint64>{1, 5, 6}));
        QVERIFY(s.reading.isQueryActive());
        QCOMPARE(s.ui.messages.size(), 1);
        QCOMPARE(s.ui.messages.first(),
                 (Message{countMessage(3), MessageIcon::Information, MessageButtons::Ok, QStringLiteral("Lumivane")}));
        // The first found section is shown, in the query's one-page caption, with the first term selected.
        QCOMPARE(s.currentId(), qint64(1));
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Lumivane - Section: I  p.3"));
        QCOMPARE(s.window->findBox()->text(), QStringLiteral("Alpha"));
        QCOMPARE(s.window->pagePane()->selStart(), 0);
        QCOMPARE(s.window->pagePane()->selLength(), 5);
        QTRY_VERIFY(!s.tools.query().dialog());
        QCOMPARE(s.session.SavedQueryTerms[0], QStringLiteral("Alpha"));
        QCOMPARE(s.ui.busyDepth, 0);
    }

    // AND binds tighter than OR, whatever the order of the boxes. For alpha OR beta AND gamma,
    // alpha gives 1, 5 and 6 and the pair gives 4; read from left to right it would be just 4 and
    // 5. For alpha AND beta OR gamma the pair gives nothing and gamma gives 3, 4 and 5.
    void connectorsAndPrecedence_data()
    {
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QStringList>("connectors");
        QTest::addColumn<QList<qint64>>("found");
        QTest::newRow("OR then AND: the first, or both the second and third")
            << QStringList{"alpha", "beta", "gamma"} << QStringList{"OR", "AND"} << QList<qint64>{1, 4, 5, 6};
        QTest::newRow("AND then OR: both the first and second, or the third")
            << QStringList{"alpha", "beta", "gamma"} << QStringList{"AND", "OR"} << QList<qint64>{3, 4, 5};
        // An empty box drops out with the connector beside it. The AND beside box 3 joins beta and
        // gamma and finds 4; the OR beside the empty box would find 2, 3, 4 and 5.
        QTest::newRow("boxes 1 and 3: the connector beside the empty box plays no part")
            << QStringList{"beta", "", "gamma"} << QStringList{"OR", "AND"} << QList<qint64>{4};
        QTest::newRow("all seven")
            << QStringList{"alpha", "beta", "gamma", "delta", "blanks", "sure", "yes"}
            << QStringList{"OR", "OR", "OR", "OR", "OR", "OR"} << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        // OR in the last connector gives alpha's 1, 5 and 6 and delta's 9. An AND in its place
        // would find nothing, as no section holds both.
        QTest::newRow("the seventh joins by the sixth connector")
            << QStringList{"alpha", "", "", "", "", "", "delta"} << QStringList{"AND", "AND", "AND", "AND", "AND", "OR"}
            << QList<qint64>{1, 5, 6, 9};
        QTest::newRow("a double quote in a term is that character")
            << QStringList{"\"yes\""} << QStringList{} << QList<qint64>{6};
        QTest::newRow("a first box of blanks finds that run of blanks")
            << QStringList{"  "} << QStringList{} << QList<qint64>{7};
        QTest::newRow("% and _ stand for themselves")
            << QStringList{"0% sure_"} << QStringList{} << QList<qint64>{8};
        // The question mark takes one character and the brackets take one out of a range: b, e, t,
        // a in "beta" fits, which gives 2 and 4.
        QTest::newRow("the Jet pattern characters act as patterns")
            << QStringList{"b?t[a-z]"} << QStringList{} << QList<qint64>{2, 4};
    }

    void connectorsAndPrecedence()
    {
        QFETCH(QStringList, terms);
        QFETCH(QStringList, connectors);
        QFETCH(QList<qint64>, found);
        Searcher s(queryRows(), 1);
        QVERIFY(s.start());
        fill(openDialog(s), terms, connectors);
        s.tools.query().dialog()->button(QueryDialog::Ok)->click();
        QCOMPARE(s.setIds(), found);
        QCOMPARE(s.ui.texts(), QStringList{countMessage(static_cast<int>(found.size()))});
        QCOMPARE(s.currentId(), found.first());
    }

    void anEmptyFirstBoxRunsNothing()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QVERIFY(s.goTo(4));
        QueryDialog *dialog = openDialog(s);
        fill(dialog, {"", "beta"});
        dialog->button(QueryDialog::ClearForm)->click();
        for (int k = 0; k < 7; ++k)
            QCOMPARE(dialog->termBox(k)->text(), QString());
        dialog->button(QueryDialog::Ok)->click();

        QCOMPARE(s.ui.messages.size(), 1);
        QCOMPARE(s.ui.messages.first(),
                 (Message{QStringLiteral("Please enter some text to look for in at least the first text box."),
                          MessageIcon::Information, MessageButtons::Ok, QString()}));
        QCOMPARE(s.tools.query().dialog(), dialog);
        QVERIFY(dialog->isVisible());
        // This test sets no connector, and a reopened dialog shows AND, so the OR in all six comes
        // from the presses above and not from the opening.
        for (int k = 0; k < 6; ++k)
            QCOMPARE(dialog->connectorBox(k)->currentText(), QStringLiteral("OR"));
        QVERIFY(!s.reading.isQueryActive());
        QVERIFY(s.reading.recordSource().isWholeTable());
        QCOMPARE(s.currentId(), qint64(4));
        QCOMPARE(s.ui.busyDepth, 0);
    }

    void anEmptyResultShowsTheWholeBook()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QVERIFY(s.goTo(4));
        fill(openDialog(s), {"zebra"});
        s.tools.query().dialog()->button(QueryDialog::Ok)->click();

        QCOMPARE(s.ui.texts(), QStringList{noParagraphs});
        QVERIFY(s.reading.recordSource().isWholeTable());
        QCOMPARE(s.currentId(), qint64(1));
        QVERIFY(s.window->pagePane()->text().startsWith(QStringLiteral("alpha\r\n\r\nbeta")));
        QVERIFY(s.reading.isQueryActive()); // until UnQuery
        // The one-page caption of a query is used although the page shows the start of the whole
        // book; after UnQuery the same place reads pp.3-6.
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Lumivane - Section: I  p.3"));
        QTRY_VERIFY(!s.tools.query().dialog());
    }

    void unQueryBringsTheWholeBookBack()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        fill(openDialog(s), {"gamma"});
        s.tools.query().dialog()->button(QueryDialog::Ok)->click();
        QCOMPARE(s.setIds(), (QList<qint64>{3, 4, 5}));

        // In the query moves stay inside the result.
        s.ui.clear();
        // Section 7 is in the book but not in the result, so the move fails, the reader stays on 3
        // and one message tells it.
        QVERIFY(!s.goTo(7));
        QCOMPARE(s.currentId(), qint64(3));
        QCOMPARE(s.ui.messages.size(), 1);
        s.window->findBox()->setText(QStringLiteral("alpha"));
        // alpha stands in 1, 5 and 6, but of these just 5 is in the result, so Last and First both
        // stop there.
        s.window->findButton(int(FindButton::Last))->click();
        QCOMPARE(s.currentId(), qint64(5));
        s.window->findButton(int(FindButton::First))->click();
        QCOMPARE(s.currentId(), qint64(5));

        s.ui.clear();
        s.window->queryButton(1)->click();
        QVERIFY(!s.reading.isQueryActive());
        QVERIFY(s.reading.recordSource().isWholeTable());
        QCOMPARE(s.reading.sectionCount(), 9);
        QCOMPARE(s.currentId(), qint64(1));
        // Back in the whole book the caption gives a range: 3 is the page of section 1, and 6 that
        // of section 4, the first one after the three shown.
        QCOMPARE(s.window->windowTitle(), QStringLiteral("Lumivane - Section: I  pp.3-6"));
        QVERIFY(s.goTo(7));
        QCOMPARE(s.currentId(), qint64(7));
        QVERIFY(s.ui.messages.isEmpty());
    }

    void unQueryWithoutAQueryShowsTheFirstPage()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QVERIFY(s.goTo(6));
        s.window->queryButton(1)->click();
        QCOMPARE(s.currentId(), qint64(1));
        QVERIFY(s.ui.messages.isEmpty());
    }

    void aQueryTheStoreRejectsIsReported()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QVERIFY(s.goTo(4));
        QueryDialog *dialog = openDialog(s);
        // The bracket opens a set that is not closed, so the store refuses the pattern built from
        // the term, *[ab*. The first term is well formed, but the query fails as a whole.
        fill(dialog, {"beta", "[ab"}, {"OR"});
        dialog->button(QueryDialog::Ok)->click();

        QCOMPARE(s.ui.messages.size(), 1);
        const Message &error = s.ui.messages.first();
        QVERIFY2(error.text.startsWith(QStringLiteral("Error in Displaying Query: \n\n")), qPrintable(error.text));
        QVERIFY2(error.text.contains(QStringLiteral("*[ab*")), qPrintable(error.text));
        QCOMPARE(error.icon, MessageIcon::None);
        QCOMPARE(error.title, QString());
        // The dialog stays for a correction; the book shown is unchanged.
        QCOMPARE(s.tools.query().dialog(), dialog);
        QVERIFY(dialog->isVisible());
        // The flag is set though the query was refused, while the record source is still the whole
        // table: neither can be worked out from the other.
        QVERIFY(s.reading.isQueryActive());
        QVERIFY(s.reading.recordSource().isWholeTable());
        QCOMPARE(s.currentId(), qint64(4));
        QCOMPARE(s.ui.busyDepth, 0);

        // "[[]" is a set holding just the bracket, so the term now means the characters [ab. No
        // section has them, and beta, joined by OR, gives 2 and 4. The second press works in the
        // same dialog, with its connector kept.
        dialog->termBox(1)->setText(QStringLiteral("[[]ab"));
        s.ui.clear();
        dialog->button(QueryDialog::Ok)->click();
        QCOMPARE(s.setIds(), (QList<qint64>{2, 4}));
    }

    void theHeaderBoxListsTheResult()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QVERIFY(s.goTo(7));
        QueryDialog *dialog = openDialog(s);
        fill(dialog, {"gamma"});
        dialog->headerBox()->setChecked(true);
        dialog->button(QueryDialog::Ok)->click();

        QVERIFY(s.ui.messages.isEmpty());
        HeadersWindow *headers = s.tools.headersWindow();
        QVERIFY(headers);
        QVERIFY(headers->isVisible());
        QCOMPARE(headers->windowTitle(), QStringLiteral("Headers from your 'Query' (3 displayed)"));
        QCOMPARE(headers->list()->count(), 3);
        QCOMPARE(headers->list()->item(0)->text(), QStringLiteral(" Page: 5  gamma..."));
        QCOMPARE(headers->headerIds(), (std::vector<qint64>{3, 4, 5}));
        QCOMPARE(s.currentId(), qint64(3));
        // The tools let go of the dialog at once, but the object may live on as a child of the
        // main window until events have run, hence a plain check first and then a retrying one.
        QVERIFY(!s.tools.query().dialog());
        QTRY_VERIFY(!s.window->findChild<QueryDialog *>());
        QVERIFY(headers->isVisible());
    }

    void theTermsComeBackOnReopening()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QueryDialog *dialog = openDialog(s);
        // Blanks at either end, empty boxes and a quote have to come back as typed, each in its
        // own box. Cancel keeps the terms too, without running them.
        const QStringList terms{"alpha ", " beta", "", "gamma", "", "", "x\"y"};
        fill(dialog, terms, {"OR", "OR", "OR", "OR", "OR", "OR"});
        dialog->headerBox()->setChecked(true);
        dialog->button(QueryDialog::Cancel)->click();
        QTRY_VERIFY(!s.tools.query().dialog());
        QVERIFY(!s.reading.isQueryActive());
        QVERIFY(s.reading.recordSource().isWholeTable());

        dialog = openDialog(s);
        QVERIFY(dialog);
        for (int k = 0; k < 7; ++k)
            QCOMPARE(dialog->termBox(k)->text(), terms[k]);
        for (int k = 0; k < 6; ++k)
            QCOMPARE(dialog->connectorBox(k)->currentText(), QStringLiteral("AND"));
        QVERIFY(!dialog->headerBox()->isChecked());
    }

    void escapeIsCancel()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QueryDialog *dialog = openDialog(s);
        fill(dialog, {"kept"});
        QTest::keyClick(dialog->termBox(0), Qt::Key_Escape);
        QTRY_VERIFY(!s.tools.query().dialog());
        QCOMPARE(s.session.SavedQueryTerms[0], QStringLiteral("kept"));
        QVERIFY(!s.reading.isQueryActive());
    }

    void enterIsOk()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QueryDialog *dialog = openDialog(s);
        fill(dialog, {"delta"});
        QTest::keyClick(dialog->termBox(0), Qt::Key_Return);
        QCOMPARE(s.setIds(), QList<qint64>{9});
        QTRY_VERIFY(!s.tools.query().dialog());
    }

    void focusSelectsTheWholeTerm()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QueryDialog *dialog = openDialog(s);
        fill(dialog, {"first", "second term"});
        if (!QTest::qWaitForWindowActive(dialog))
            QSKIP("This platform does not report window activation.");
        // Cleared first, so that a selection found afterwards has to come from the focus. The
        // second box is entered with the Tab reason, the first by a click, where the whole text
        // must end up selected although a click normally just places the cursor.
        dialog->termBox(1)->deselect();
        dialog->termBox(1)->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(dialog->termBox(1)->hasFocus());
        QCOMPARE(dialog->termBox(1)->selectedText(), QStringLiteral("second term"));
        dialog->termBox(0)->deselect();
        QTest::mouseClick(dialog->termBox(0), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_COMPARE(dialog->termBox(0)->selectedText(), QStringLiteral("first"));
    }

    void theReloadKeepsTheTermsAndResetsTheRest()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QueryDialog *first = openDialog(s);
        fill(first, {"alpha", "beta"}, {"OR"});
        first->headerBox()->setChecked(true);
        // Replaces the dialog by a new one that takes over the terms and starts with AND and an
        // unticked header box. After this, first is compared by address and not read, as the old
        // dialog goes away once events run; the last check waits until one dialog is left.
        s.tools.query().reloadDialog();

        QueryDialog *again = s.tools.query().dialog();
        QVERIFY(again);
        QVERIFY(again != first);
        QVERIFY(again->isVisible());
        QCOMPARE(again->termBox(0)->text(), QStringLiteral("alpha"));
        QCOMPARE(again->termBox(1)->text(), QStringLiteral("beta"));
        QCOMPARE(again->connectorBox(0)->currentText(), QStringLiteral("AND"));
        QVERIFY(!again->headerBox()->isChecked());
        QTRY_COMPARE(s.window->findChildren<QueryDialog *>().size(), 1);
    }

    void activatingTheMainWindowReloadsTheDialog()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QueryDialog *first = openDialog(s);
        if (!QTest::qWaitForWindowActive(first))
            QSKIP("This platform does not report window activation.");
        fill(first, {"alpha"}, {"OR"});
        s.window->activateWindow();
        // A null pointer also differs from first, so the check that a dialog exists has to stand
        // beside the comparison; without it the wait could end with no dialog, and the next lines
        // would read through null.
        QTRY_VERIFY(s.tools.query().dialog() && s.tools.query().dialog() != first);
        QCOMPARE(s.tools.query().dialog()->termBox(0)->text(), QStringLiteral("alpha"));
        QCOMPARE(s.tools.query().dialog()->connectorBox(0)->currentText(), QStringLiteral("AND"));
    }

    // Two rules meet here: activating the main window reloads an open dialog and makes an open
    // index beep. While OK passes the front from the dialog to the index, neither may happen.
    void okWithTheHeaderBoxDoesNotBringTheDialogBack()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QueryDialog *dialog = openDialog(s);
        if (!QTest::qWaitForWindowActive(dialog))
            QSKIP("This platform does not report window activation.");
        fill(dialog, {"beta"});
        dialog->headerBox()->setChecked(true);
        dialog->button(QueryDialog::Ok)->click();
        HeadersWindow *headers = s.tools.headersWindow();
        QVERIFY(headers);
        QTRY_VERIFY(headers->isActiveWindow());
        QTRY_VERIFY(s.window->findChildren<QueryDialog *>().isEmpty());
        QVERIFY(!s.tools.query().dialog());
        QCOMPARE(s.ui.beeps, 0);
    }

    void theDialogShowsItsControls()
    {
        Searcher s(queryRows(), 3);
        QVERIFY(s.start());
        QueryDialog *dialog = openDialog(s);
        QCOMPARE(dialog->objectName(), QStringLiteral("frmQuery"));
        QCOMPARE(dialog->headerBox()->text(), QStringLiteral("View results in a header index (Like a list)"));
        QVERIFY(!dialog->headerBox()->isChecked());
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(dialog->connectorBox(k)->count(), 2);
            QCOMPARE(dialog->connectorBox(k)->itemText(0), QStringLiteral("AND"));
            QCOMPARE(dialog->connectorBox(k)->itemText(1), QStringLiteral("OR"));
            // Each connector stands beside the box it joins.
            QCOMPARE(dialog->connectorBox(k)->y(), dialog->termBox(k + 1)->y());
            QVERIFY(dialog->connectorBox(k)->x() < dialog->termBox(k + 1)->x());
        }
        for (int k = 0; k < 7; ++k)
            QVERIFY(!dialog->termBox(k)->accessibleName().isEmpty());
        QCOMPARE(dialog->button(QueryDialog::Ok)->text(), QStringLiteral("&OK"));
        QCOMPARE(dialog->button(QueryDialog::ClearForm)->text(), QStringLiteral("Clear &Form"));
        QCOMPARE(dialog->button(QueryDialog::Cancel)->text(), QStringLiteral("&Cancel"));
        QVERIFY(dialog->button(QueryDialog::Ok)->isDefault());
        QVERIFY(dialog->button(QueryDialog::Ok)->x() < dialog->button(QueryDialog::ClearForm)->x());
        QVERIFY(dialog->button(QueryDialog::ClearForm)->x() < dialog->button(QueryDialog::Cancel)->x());
        QVERIFY(!dialog->isModal());
        // Without a close button in the frame the reader leaves by OK, Cancel or Escape, and each
        // of these keeps the terms for the next opening.
        QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));

        // A second press of Query brings the open dialog forward rather than a second one.
        s.window->queryButton(0)->click();
        QCOMPARE(s.tools.query().dialog(), dialog);
    }
};

QTEST_MAIN(TestQuery)
#include "test_query.moc"
