/*
 * Checks the arithmetic that places the panes of the main form, on plain numbers and without a
 * window. MainFormResize takes the client size, the note's height and visibility and the previous
 * Geometry, and returns a new Geometry. The previous one supplies what a step must keep, so a test
 * that hides and shows the note passes one result on to the next call.
 */
#include "reader/mainformlayout.h"

#include <QTest>

using namespace MainFormLayout;

class TestMainFormLayout : public QObject
{
    Q_OBJECT

private slots:
    void noteShown()
    {
        Input in;
        in.clientWidth = 15000;
        in.clientHeight = 9000;
        in.noteHeight = 700;
        in.viewNote = true;
        const Geometry g = MainFormResize(in);
        QCOMPARE(g.bottomFramesTop, 9000 - 1095 - 50);
        QCOMPARE(g.famHidden, QRect(0, 0, 15000, 9000 - 1095 - 100));
        // The frame is 7805 high. The page pane gets 7805 - 225 - 700 - 195 = 6685, so the bar
        // starts at 150 + 6685 = 6835 and the note at 7030, ending at 7730.
        const int frame = 9000 - 1095 - 100;
        QCOMPARE(g.txtMain, QRect(50, 150, 14900, frame - 225 - 700 - 195));
        QCOMPARE(g.cmdBar, QRect(50, 150 + frame - 225 - 700 - 195, 14900, 195));
        QCOMPARE(g.txtNote, QRect(50, 150 + frame - 225 - 700, 14900, 700));
        // The note pane ends 75 above the frame's bottom.
        QCOMPARE(g.famHidden.height() - (g.txtNote.top() + g.txtNote.height()), 75);
    }

    void noteHidden()
    {
        Input in;
        in.clientWidth = 12000;
        in.clientHeight = 8000;
        in.noteHeight = 900;
        in.viewNote = true;
        const Geometry shown = MainFormResize(in);

        in.viewNote = false;
        in.previous = shown;
        const Geometry hidden = MainFormResize(in);
        // Hiding gives the page pane the room of note and bar: 900 + 195 = 1095 more, from 5485 to
        // 6580.
        QCOMPARE(hidden.txtMain.height(), hidden.famHidden.height() - 225);
        QCOMPARE(hidden.txtNote.left(), -20000);
        QCOMPARE(hidden.cmdBar.left(), -20000);
        QCOMPARE(hidden.txtNote.height(), 900); // kept, with its place out of sight

        in.viewNote = true;
        in.previous = hidden;
        QCOMPARE(MainFormResize(in), shown);
    }

    void negativeSizesAreRefused()
    {
        Input in;
        in.clientWidth = 1000;
        in.clientHeight = 1000;
        in.noteHeight = 700;
        in.previous.txtMain = QRect(50, 150, 900, 333);
        const Geometry g = MainFormResize(in);
        // 1000 - 1195 is below zero: the frame keeps its old height and so does the page pane.
        QCOMPARE(g.famHidden.height(), in.previous.famHidden.height());
        QCOMPARE(g.txtMain.height(), 333);
        // The two directions are judged apart: the width is valid and is taken, though the height
        // is refused.
        QCOMPARE(g.famHidden.width(), 1000);
        QCOMPARE(g.txtMain.width(), 900);
    }

    void releaseClamps_data()
    {
        QTest::addColumn<int>("noteHeight");
        QTest::addColumn<int>("frameHeight");
        QTest::addColumn<int>("kept");
        // The note keeps at least 500 and leaves at least 500 of the frame: with 7000 the upper
        // limit is 6500.
        QTest::newRow("too low") << 120 << 7000 << 500;
        QTest::newRow("negative") << -300 << 7000 << 500;
        QTest::newRow("inside") << 2000 << 7000 << 2000;
        QTest::newRow("too high") << 6800 << 7000 << 6500;
        QTest::newRow("exactly the top") << 6500 << 7000 << 6500;
    }

    void releaseClamps()
    {
        QFETCH(int, noteHeight);
        QFETCH(int, frameHeight);
        QFETCH(int, kept);
        QCOMPARE(noteHeightOnRelease(noteHeight, frameHeight), kept);
    }

    void dragFollowsTheBar()
    {
        // The note gets what is left: 7000 - 150 - 5000 = 1850.
        QCOMPARE(noteHeightForBarTop(7000, 150, 5000), 1850);
        QCOMPARE(atLeastMinimum(999), 1000);
        QCOMPARE(atLeastMinimum(1000), 1000);
        QCOMPARE(atLeastMinimum(4000), 4000);
    }
};

QTEST_GUILESS_MAIN(TestMainFormLayout)
#include "test_mainformlayout.moc"
