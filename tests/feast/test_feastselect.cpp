/*
 * Exercises the list of found sections that opens from the wizard's topic step, and what it leaves
 * in session.FeastWritings. A test starts the reader, opens the wizard, searches a topic, clicks
 * lines and then ends the list by Ok, Cancel, a key or its close box, in that order, because the
 * list exists only after a search that found something. FeastWritings begins with an empty entry,
 * so the first chosen text sits at index 1 and a size of 2 means one writing. Ok moves the wizard
 * to step 5, while the other ways out leave it on step 4.
 */
#include "feastfixture.h"

#include <QGroupBox>
#include <QKeyEvent>

namespace {

// The defaults give the heading for the untouched community name and for the feast that is
// preselected on 20 December 2027, so a test that relies on them sets that date before the wizard
// opens.
QString heading(const QString &community = QStringLiteral("The Local Spiritual Assembly of the Zeranis of "),
                const QString &feast = QStringLiteral("Honour (December 31)"))
{
    // The two line breaks belong to the heading: they leave the empty line between it and the
    // numeral that follows.
    return community + QStringLiteral("  -  The Feast of ") + feast + QStringLiteral("\r\n\r\n");
}

// A book of `count` sections that all speak of light.
std::vector<TestRow> lightRows(int count)
{
    // Ids, numerals and texts share the number n, so a line can be traced back to its section. The
    // page is 3 + n / 4 in whole numbers: section 499 is on page 127 and section 500 on page 128.
    std::vector<TestRow> rows;
    for (int n = 1; n <= count; ++n)
        rows.push_back({n, romanNumeral(n), 3 + n / 4, QStringLiteral("Light number %1.").arg(n), {}});
    return rows;
}

} // namespace

class TestFeastSelect : public QObject
{
    Q_OBJECT

private slots:
    // A fresh list has nothing selected and keeps book order. The first line shows the cut after
    // 70 characters. The last text is stored with blanks around it, which the list drops.
    void listsTheResultInItsOrder()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.search(QStringLiteral("light")));
        FeastSelectWindow *select = f.select();
        QVERIFY(select);
        QCOMPARE(select->windowTitle(), QStringLiteral("Select those Writtings for your Feast"));
        QCOMPARE(select->findChild<QGroupBox *>(QStringLiteral("famFeast"))->title(),
                 QStringLiteral("Click on those Writings you would like."));
        QCOMPARE(select->list()->selectionMode(), QAbstractItemView::MultiSelection);
        QStringList lines;
        for (int i = 0; i < select->list()->count(); ++i)
            lines.append(select->list()->item(i)->text());
        QCOMPARE(lines, (QStringList{
                            "Page: 3    The Beloved's light shines upon every heart that turns to it in the ea...",
                            "Page: 4    Unity of love and light....",
                            "Page: 7    LIGHT upon light...."}));
        // The ids run parallel to the lines, which is how a clicked row leads back to its section;
        // sections 2 and 4 do not match and leave gaps.
        QCOMPARE(select->lineIds(), (QList<qint64>{1, 3, 5}));
        QCOMPARE(select->list()->selectedItems().size(), 0);
    }

    void writingsFollowTheListNotTheClicks()
    {
        Feast f;
        f.reader.ui.date = QDate(2027, 12, 20);
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.search(QStringLiteral("light")));
        QVERIFY(f.clickLines({2, 1, 0, 1})); // the second click on line 1 takes it back
        QVERIFY(Feast::click(f.selectButton(1)));

        // The numeral is followed by two blanks and the text as stored. Section V has two blanks
        // of its own in front, which makes four after the numeral, and its trailing blanks stay as
        // well.
        QCOMPARE(f.reader.session.FeastWritings,
                 (QStringList{QString(),
                              heading() + "I  The Beloved's light shines upon every heart that turns to it in the "
                                          "early morning.\r\n\r\nLumivane p.3",
                              heading() + "V    LIGHT upon light.  \r\n\r\nLumivane p.7"}));
        QCOMPARE(f.wizard()->step(), 5);
        QCOMPARE(f.stepLabel(), QStringLiteral("5 of 5"));
        // Polled rather than checked once, since the window may be gone only after the event loop
        // has run.
        QTRY_VERIFY(!f.select());
        QVERIFY(f.reader.ui.messages.isEmpty());
    }

    // The separator after the numeral is written even when there is no numeral, so the line begins
    // with two blanks instead of closing up.
    void aNullNumeralLeavesTheTwoBlanks()
    {
        Feast f;
        f.reader.ui.date = QDate(2027, 12, 20);
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("unity"), {0}));
        QCOMPARE(f.reader.session.FeastWritings,
                 (QStringList{QString(), heading() + "  Unity of love and light.\r\n\r\nLumivane p.4"}));
    }

    // The community and feast are read from the wizard's controls when Ok is pressed, not when the
    // search ran or when Next stored them. Ok also brings the wizard to step 5 from wherever it
    // stands, here step 2.
    void headingIsTakenAtOk()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.search(QStringLiteral("patient")));
        // Back to step 1 while the list is open: a new name and another feast, not stored with Next.
        QVERIFY(Feast::click(f.previous(2)));
        // Previous buttons are numbered from the second step: previous(2) leads from step 4 to 3,
        // previous(1) to 2 and previous(0) to 1.
        QVERIFY(Feast::click(f.previous(1)));
        QVERIFY(Feast::click(f.previous(0)));
        f.community()->setText(QStringLiteral("The Assembly of Velluna"));
        // goToStep changes the step without a click on Next, the click that would store the name.
        f.wizard()->goToStep(2);
        f.feastBox()->setCurrentIndex(1);
        QVERIFY(f.clickLines({0}));
        QVERIFY(Feast::click(f.selectButton(1)));
        QCOMPARE(f.reader.session.FeastWritings,
                 (QStringList{QString(), heading(QStringLiteral("The Assembly of Velluna"), QStringLiteral("Glory (April 9)"))
                                             + "II  Love is patient.\r\n\r\nLumivane p.3"}));
        QCOMPARE(f.wizard()->step(), 5);
    }

    // Ok clears the earlier writings down to the empty first entry before it finds that nothing is
    // selected. The list stays open for another try, and a Cancel afterwards leaves the writings
    // cleared.
    void okWithNothingSelectedAsksForOne()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        f.reader.session.FeastWritings = QStringList{QString(), QStringLiteral("from an earlier choice")};
        QVERIFY(f.search(QStringLiteral("light")));
        QVERIFY(Feast::click(f.selectButton(1)));
        QCOMPARE(f.reader.ui.messages,
                 (QList<Message>{{QStringLiteral("Please select at least one item please."), MessageIcon::Information,
                                  MessageButtons::Ok, QStringLiteral("Lumivane")}}));
        QCOMPARE(f.reader.session.FeastWritings, QStringList{QString()});
        QVERIFY(f.select() && f.select()->isVisible());
        QCOMPARE(f.wizard()->step(), 4);

        // Button 0 is Cancel and button 1 is Ok.
        QVERIFY(Feast::click(f.selectButton(0)));
        QTRY_VERIFY(!f.select());
        QCOMPARE(f.wizard()->step(), 4);
        QCOMPARE(f.reader.session.FeastWritings, QStringList{QString()});
    }

    // Esc empties the writings as Cancel does, while the close box leaves an earlier choice
    // untouched. These two outcomes must stay apart.
    void keysAndTheCloseBox_data()
    {
        QTest::addColumn<int>("key"); // 0: the close box
        QTest::addColumn<QStringList>("writings");
        QTest::addColumn<int>("step");
        const QStringList earlier{QString(), QStringLiteral("from an earlier choice")};
        QTest::newRow("Esc is Cancel") << int(Qt::Key_Escape) << QStringList{QString()} << 4;
        // The empty list stands for the chosen writing, which keysAndTheCloseBox builds itself; a
        // real outcome has at least the empty first entry, so the two cannot be confused.
        QTest::newRow("Enter is Ok") << int(Qt::Key_Return) << QStringList() << 5;
        QTest::newRow("the close box only closes") << 0 << earlier << 4;
    }

    void keysAndTheCloseBox()
    {
        QFETCH(int, key);
        QFETCH(QStringList, writings);
        QFETCH(int, step);
        Feast f;
        f.reader.ui.date = QDate(2027, 12, 20);
        QVERIFY(f.start());
        QVERIFY(f.open());
        // Set before the search, so the close box row also shows that searching alone does not
        // clear an earlier choice.
        f.reader.session.FeastWritings = QStringList{QString(), QStringLiteral("from an earlier choice")};
        QVERIFY(f.search(QStringLiteral("patient")));
        QVERIFY(f.clickLines({0}));
        if (key == 0)
            QVERIFY(f.select()->close());
        else
            QTest::keyClick(f.select()->list(), Qt::Key(key));
        QTRY_VERIFY(!f.select());
        if (writings.isEmpty())
            writings = QStringList{QString(), heading() + "II  Love is patient.\r\n\r\nLumivane p.3"};
        QCOMPARE(f.reader.session.FeastWritings, writings);
        QCOMPARE(f.wizard()->step(), step);
    }

    // The caption changes once the list is full, not only when something is left out: exactly 500
    // sections already give the notice, though each of them is shown.
    void atMost500Lines_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("caption");
        QTest::newRow("499") << 499 << "Select those Writtings for your Feast";
        QTest::newRow("exactly 500") << 500 << "Only 500 headers can be shown";
        QTest::newRow("501") << 501 << "Only 500 headers can be shown";
    }

    void atMost500Lines()
    {
        QFETCH(int, found);
        QFETCH(QString, caption);
        Feast f(lightRows(found));
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.search(QStringLiteral("light")));
        QCOMPARE(f.select()->list()->count(), std::min(found, 500));
        QCOMPARE(f.select()->windowTitle(), caption);
        // The last line proves which sections were kept. With 501 found it is section 500 on page
        // 128, so the limit drops the end of the result. The four dots are the text's full stop
        // and the three the list adds.
        QCOMPARE(f.select()->list()->item(f.select()->list()->count() - 1)->text(),
                 QStringLiteral("Page: %1    Light number %2....").arg(3 + std::min(found, 500) / 4).arg(std::min(found, 500)));
        // Picks the last line: row 498 for 499 sections, row 499 for 500 or 501.
        QVERIFY(f.clickLines({499 < found ? 499 : found - 1}));
        QVERIFY(Feast::click(f.selectButton(1)));
        QCOMPARE(f.reader.session.FeastWritings.size(), 2);
        QVERIFY(f.reader.session.FeastWritings[1].contains(
            QStringLiteral("Light number %1.").arg(std::min(found, 500))));
    }

    // A second search reuses the window, so the pointer stays valid, but the lines, their ids and
    // the selection are replaced. A stale id list would put section 1 into the writings here
    // instead of section 2.
    void aNewSearchRefillsTheOpenList()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.search(QStringLiteral("light")));
        FeastSelectWindow *select = f.select();
        QVERIFY(f.clickLines({0}));
        f.topic()->setText(QStringLiteral("patient"));
        // next(3) is the button on step 4 that runs the search.
        QVERIFY(Feast::click(f.next(3)));
        QCOMPARE(f.select(), select);
        QCOMPARE(select->list()->count(), 1);
        QCOMPARE(select->lineIds(), QList<qint64>{2});
        QCOMPARE(select->list()->selectedItems().size(), 0);
        QVERIFY(f.clickLines({0}));
        QVERIFY(Feast::click(f.selectButton(1)));
        QCOMPARE(f.reader.session.FeastWritings.size(), 2);
        QVERIFY(f.reader.session.FeastWritings[1].contains(QStringLiteral("II  Love is patient.")));
    }

    // An open list must not outlive the result it shows: a search without a hit takes it away and
    // the wizard waits on step 4 for another word.
    void aSearchThatFindsNothingClosesTheOpenList()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.search(QStringLiteral("light")));
        QVERIFY(f.select());
        f.topic()->setText(QStringLiteral("zebra"));
        QVERIFY(Feast::click(f.next(3)));
        QTRY_VERIFY(!f.select());
        QCOMPARE(f.wizard()->step(), 4);
    }

    // The list goes with the wizard but not by way of Cancel, so the writings from an earlier
    // choice survive.
    void closingTheWizardClosesTheList()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        f.reader.session.FeastWritings = QStringList{QString(), QStringLiteral("kept")};
        QVERIFY(f.search(QStringLiteral("light")));
        // QPointer turns null when the window is destroyed, so it can still be tested after the
        // wizard that led to it has gone.
        QPointer<FeastSelectWindow> select = f.select();
        QVERIFY(f.wizard()->close());
        QTRY_VERIFY(!select);
        QTRY_VERIFY(!f.wizard());
        QCOMPARE(f.reader.session.FeastWritings, (QStringList{QString(), QStringLiteral("kept")}));
    }
};

// Widgets need a full application object, which QTEST_MAIN creates. The moc file is included
// because the Q_OBJECT class lives in this source file and not in a header.
QTEST_MAIN(TestFeastSelect)
#include "test_feastselect.moc"
