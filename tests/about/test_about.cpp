/*
 * Drives the Help menu through a running reader window and checks what two of its items bring up:
 * a message listing other titles, and the About box. Each test builds its own reader and menu,
 * starts the reader and triggers the item by name, so no state passes between tests. The About box
 * is followed through its whole life: its look, three ways of closing it, opening it again, and
 * staying open while it is active.
 */
#include "about/aboutbox.h"
#include "about/helpmenu.h"
#include "reader/readerfixture.h"
#include "support/spokenname.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void otherTitles()
    {
        Reader r(pagedRows(4));
        // Declared after the reader, so it is destroyed first, while the reader it was built on
        // still exists.
        HelpMenu help(r.room());
        QVERIFY(r.start());
        QVERIFY(r.item("mnuHelp_0")->isEnabled());
        r.item("mnuHelp_0")->trigger();
        // Checked before at(0) is read: a failed QCOMPARE or QVERIFY leaves the test function at
        // once.
        QCOMPARE(r.ui.messages.size(), 1);
        const Message &shown = r.ui.messages.at(0);
        QCOMPARE(shown.icon, MessageIcon::Information);
        QCOMPARE(shown.buttons, MessageButtons::Ok);
        QCOMPARE(shown.title, QStringLiteral("Lumivane"));
        QCOMPARE(shown.text, HelpMenu::otherTitlesText());
        // It introduces the series, then lists its titles one to a line.
        const QStringList parts = shown.text.split(QStringLiteral("\r\n\r\n"));
        // Guards the at(2) below, the block after the second blank line, which must hold at least
        // three lines.
        QVERIFY(parts.size() >= 3);
        QVERIFY(parts.at(0).contains(QStringLiteral("series")));
        QVERIFY(parts.at(2).split(QStringLiteral("\r\n")).size() >= 3);
    }

    void aboutBox()
    {
        Reader r(pagedRows(4));
        HelpMenu help(r.room());
        QVERIFY(r.start());
        QVERIFY(r.item("mnuHelp_2")->isEnabled());
        r.item("mnuHelp_2")->trigger();
        AboutBox *box = help.aboutBox();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        // Being modeless leaves the main window free to be activated, which one row of closing()
        // relies on.
        QVERIFY(!box->isModal());
        QCOMPARE(box->objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(box->windowTitle(), QStringLiteral("About..."));
        QCOMPARE(box->titleLabel()->objectName(), QStringLiteral("lblTitle"));
        QCOMPARE(box->titleLabel()->text(), QStringLiteral("Lumivane: Study Tool"));
        QCOMPARE(spokenName(box->titleLabel()), QStringLiteral("Lumivane: Study Tool"));
        QCOMPARE(box->titleLabel()->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(box->titleLabel()->font().pointSizeF(), 15.75);
        QCOMPARE(box->titleLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // Tests the horizontal flag alone, so any vertical alignment passes.
        QVERIFY(box->titleLabel()->alignment() & Qt::AlignHCenter);
        QCOMPARE(box->closeButton()->objectName(), QStringLiteral("cmdClose"));
        QCOMPARE(box->closeButton()->text(), QStringLiteral("&Close"));
        // The ampersand only marks the shortcut key, so it must not be part of the spoken name.
        QCOMPARE(spokenName(box->closeButton()), QStringLiteral("Close"));
    }

    // Qt Test runs closing() once for each row here, matching the two by the _data suffix.
    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << QStringLiteral("close");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("the main window activated") << QStringLiteral("away");
    }

    void closing()
    {
        QFETCH(QString, how);
        Reader r(pagedRows(4));
        HelpMenu help(r.room());
        QVERIFY(r.start());
        r.item("mnuHelp_2")->trigger();
        // A QPointer turns null when its object is deleted, so the test can tell a deleted box
        // from one that is merely hidden.
        QPointer<AboutBox> box = help.aboutBox();
        // The box must be active first, or activating the main window would be no change of
        // window.
        QVERIFY(QTest::qWaitForWindowActive(box));
        if (how == QLatin1String("close"))
            QTest::mouseClick(box->closeButton(), Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            r.window->activateWindow();
        // Retries while events are processed, since the box need not be gone as soon as the click,
        // key or activation returns.
        QTRY_VERIFY(box.isNull());

        // Chosen again, it loads afresh with the same title.
        r.item("mnuHelp_2")->trigger();
        QVERIFY(help.aboutBox());
        QCOMPARE(help.aboutBox()->titleLabel()->text(), QStringLiteral("Lumivane: Study Tool"));
        // Exactly one box under the window shows that the old one is gone and the new one was made
        // once.
        QCOMPARE(r.window->findChildren<AboutBox *>().size(), 1);
    }

    void staysWhileItIsActive()
    {
        Reader r(pagedRows(4));
        HelpMenu help(r.room());
        QVERIFY(r.start());
        r.item("mnuHelp_2")->trigger();
        QPointer<AboutBox> box = help.aboutBox();
        QVERIFY(QTest::qWaitForWindowActive(box));
        // Showing it does not count as losing it: only a later change of window does.
        QCoreApplication::processEvents();
        // The pointer is tested before it is used, as a box closed by those events could already
        // be deleted.
        QVERIFY(box);
        QVERIFY(box->isVisible());
    }
};

// Supplies main() with an application object. The moc file is included below because the Q_OBJECT
// class is declared in a source file, not a header.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
