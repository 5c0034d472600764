/*
 * Drives the reading window with menu items, Shift and function keys and the session's display
 * settings, then checks what became of them. A choice has to arrive in several places at once: the
 * values in session.display, the panes' text or font, and the check marks in the menus. The tests
 * start a Reader on generated sections, three to a page unless a choice changes that, and act on
 * it as a reader would.
 */
#include "common/textbox.h"
#include "reader/readerfixture.h"

#include <QTest>

namespace {

QAction *paraItem(Reader &r, int n)
{
    return r.item(QStringLiteral("mnuPara_%1").arg(n).toLatin1().constData());
}

QAction *fontItem(Reader &r, int n)
{
    return r.item(QStringLiteral("mnuFont_%1").arg(n).toLatin1().constData());
}

// Counts the blank line that closes a section, the last one included, so the result is right only
// while no section's own text holds a blank line.
int sectionsShown(Reader &r)
{
    return static_cast<int>(r.window->pagePane()->text().count(QStringLiteral("\r\n\r\n")));
}

} // namespace

class TestDisplaySettings : public QObject
{
    Q_OBJECT

private slots:
    void sectionsPerPageShortcuts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("sections");
        QTest::newRow("Shift+F1") << int(Qt::Key_F1) << 1;
        QTest::newRow("Shift+F5") << int(Qt::Key_F5) << 5;
        QTest::newRow("Shift+F9") << int(Qt::Key_F9) << 9;
        QTest::newRow("Shift+F11 is ten") << int(Qt::Key_F11) << 10;
    }

    void sectionsPerPageShortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, sections);
        // Fourteen sections leave enough for the largest row: ten a page from section 2 shows
        // sections 2 to 11.
        Reader r(pagedRows(14));
        QVERIFY(r.start());
        // Shortcuts reach the menus only in the active window, so the key must wait for that.
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QVERIFY(r.step(ReadingSession::Direction::Next)); // the page's first section stays first
        QTest::keyClick(r.window->pagePane(), static_cast<Qt::Key>(key), Qt::ShiftModifier);
        QCOMPARE(r.session.display.values().ParagraphsPerPage, sections);
        QCOMPARE(sectionsShown(r), sections);
        QVERIFY(r.window->pagePane()->text().startsWith(body(2)));
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(paraItem(r, n)->isChecked(), n == sections);
    }

    void shiftF10ChoosesNothing()
    {
        Reader r(pagedRows(14));
        QVERIFY(r.start());
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QTest::keyClick(r.window->pagePane(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(r.session.display.values().ParagraphsPerPage, 3);
    }

    void choosingTheCheckedItemRedraws()
    {
        Reader r(pagedRows(6));
        QVERIFY(r.start());
        // The value is 3 already, so nothing changes in the settings; only a real redraw can
        // replace this text with the three sections.
        r.window->pagePane()->setText(QStringLiteral("scribbled"));
        paraItem(r, 3)->trigger();
        QCOMPARE(sectionsShown(r), 3);
        QVERIFY(paraItem(r, 3)->isChecked());
    }

    void fontSizes_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("points");
        QTest::newRow("Small") << 0 << 10;
        QTest::newRow("Medium") << 1 << 14;
        QTest::newRow("Large") << 2 << 17;
        QTest::newRow("Extra Large") << 3 << 24;
        QTest::newRow("Really too large") << 4 << 30;
    }

    void fontSizes()
    {
        QFETCH(int, item);
        QFETCH(int, points);
        Reader r(pagedRows(6));
        QVERIFY(r.start());
        for (int i = 0; i < 5; ++i)
            QVERIFY(!fontItem(r, i)->isChecked()); // none is checked at start
        // Another size is chosen first, so the second choice must also clear a check mark. The
        // remainder wraps the last item round: for item 4, (4 + 1) % 5 is 0.
        fontItem(r, (item + 1) % 5)->trigger();
        fontItem(r, item)->trigger();
        QCOMPARE(r.session.display.values().FontSize, points);
        QCOMPARE(r.window->pagePane()->font().pointSize(), points);
        QCOMPARE(r.window->notePane()->font().pointSize(), points);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(fontItem(r, i)->isChecked(), i == item);
        for (int n = 1; n <= 10; ++n)
            QCOMPARE(paraItem(r, n)->isChecked(), n == 3);
    }

    void fontAndColoursReachBothPanes()
    {
        Reader r(pagedRows(3));
        DisplaySettings chosen;
        chosen.FontName = QStringLiteral("Times New Roman");
        chosen.FontBold = true;
        chosen.FontItalic = true;
        chosen.ForeColor = QColor(255, 0, 0);
        chosen.BackColor = QColor(0, 255, 0);
        // Set after the window is built and before it is loaded, so the panes must take these
        // values up during the start.
        r.session.display.set(chosen);
        QVERIFY(r.start());
        for (TextBox *pane : {r.window->pagePane(), r.window->notePane()}) {
            QVERIFY(pane->font().bold());
            QVERIFY(pane->font().italic());
            QCOMPARE(pane->font().family(), QStringLiteral("Times New Roman"));
            QCOMPARE(pane->palette().color(QPalette::Text), QColor(255, 0, 0));
            QCOMPARE(pane->palette().color(QPalette::Base), QColor(0, 255, 0));
        }
    }
};

QTEST_MAIN(TestDisplaySettings)
#include "test_displaysettings.moc"
