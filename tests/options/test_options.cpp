/*
 * Drives the Options dialog through a real reader window and checks what the user would see. Each
 * test builds its own reader with scripted answers for the font and colour dialogs, opens the
 * dialog from the menu and works its controls. Edits collect in the dialog's working copy and its
 * sample box; the session's display settings and the two panes take them when Ok is pressed. Any
 * other ending drops them, and the tests check both outcomes. Several of them depend on window
 * activation, so they wait for the dialog to be active before acting.
 */
#include "common/textbox.h"
#include "reader/readerfixture.h"
#include "options/optionsdialog.h"
#include "options/optionstools.h"
#include "support/spokenname.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Counts blank lines, not sections, so it holds only while each section shown brings exactly one
// blank line with it, the last one included: a page of 7 must yield 7. Body text with a blank line
// inside it would raise the count.
int sectionsShown(Reader &r)
{
    return static_cast<int>(r.window->pagePane()->text().count(QStringLiteral("\r\n\r\n")));
}

// The menu items are numbered from 1, matching the setting itself. With n outside 1 to 10 this is
// true only if no item is checked.
bool checkedOnlyAt(Reader &r, int n)
{
    for (int i = 1; i <= 10; ++i) {
        if (r.item(QStringLiteral("mnuPara_%1").arg(i).toLatin1().constData())->isChecked() != (i == n))
            return false;
    }
    return true;
}

// Scripted dialogs that show a real window over the Options dialog while they are "open", the way Qt's
// font and colour dialogs take the focus from it.
class WindowedDialogsUi : public FakeUi
{
public:
    std::optional<FontChoice> askFont(const FontChoice &initial) override
    {
        // The window has to come and go before the scripted answer is returned, so that the
        // Options dialog loses the focus in the middle of its own request.
        showOwnWindow();
        return FakeUi::askFont(initial);
    }
    std::optional<QColor> askColor(const QColor &initial) override
    {
        showOwnWindow();
        return FakeUi::askColor(initial);
    }
    // Overwritten by each request, so it tells only about the latest one.
    bool ownWindowWasActive = false;

private:
    // Waiting for activation runs the event loop, which lets the Options dialog receive its loss
    // of focus while the box is still up. The box lives on the stack and is closed before control
    // returns to the dialog's click handler.
    void showOwnWindow()
    {
        QDialog box(QApplication::activeWindow());
        box.setModal(true);
        box.show();
        ownWindowWasActive = QTest::qWaitForWindowActive(&box);
        box.close();
    }
};

struct OptionsReader
{
    // tools is built from r.room(), so r must stay declared before it: members are initialised in
    // declaration order and destroyed in reverse.
    explicit OptionsReader(int perPage) : r(pagedRows(20), perPage), tools(r.room()) {}

    // Call r.start() first, as the tests do. The dialog is fetched straight after the trigger, so
    // the menu action must create it before returning.
    OptionsDialog *open()
    {
        r.item("mnuTools_1")->trigger();
        return tools.dialog();
    }

    Reader r;
    OptionsTools tools;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after.
class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheSettingsInForce()
    {
        OptionsReader o(7);
        QVERIFY(o.r.start());
        QVERIFY(o.r.item("mnuTools_1")->isEnabled());
        OptionsDialog *dialog = o.open();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The main window must stay reachable, since clicking on it is one of the ways to end the
        // dialog.
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->objectName(), QStringLiteral("frmoptions"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(dialog->sectionsList()->count(), 10);
        QCOMPARE(dialog->sectionsList()->itemText(0), QStringLiteral("1"));
        QCOMPARE(dialog->sectionsList()->itemText(9), QStringLiteral("10"));
        QCOMPARE(dialog->sectionsList()->currentText(), QStringLiteral("7"));
        QCOMPARE(dialog->workingCopy(), o.r.session.display.values());
        QCOMPARE(dialog->sample()->text(), QStringLiteral("Sample"));
        QCOMPARE(dialog->sample()->font().family(), o.r.session.display.values().FontName);
        QVERIFY(dialog->optionsButton(0)->isDefault());
        for (const char *name : {"famGeneral", "Label1", "cboParagraphsPerPage", "famFont", "txtSample",
                                 "cmdChangeFont", "cmdColor", "cmdBackColor", "cmdOptions_0", "cmdOptions_1"}) {
            auto *control = dialog->findChild<QWidget *>(QLatin1String(name));
            // The name is passed as the failure message, because the loop would otherwise not tell
            // which control failed.
            QVERIFY2(control, name);
            QVERIFY2(!spokenName(control).isEmpty(), name);
        }
    }

    void sectionsPerPage_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("expected");
        QTest::newRow("Cancel") << QStringLiteral("cancel") << 7;
        QTest::newRow("Esc") << QStringLiteral("esc") << 7;
        QTest::newRow("click on the main window") << QStringLiteral("away") << 7;
        QTest::newRow("Ok") << QStringLiteral("ok") << 5;
        QTest::newRow("Enter is Ok") << QStringLiteral("enter") << 5;
    }

    void sectionsPerPage()
    {
        QFETCH(QString, ending);
        QFETCH(int, expected);
        OptionsReader o(7);
        QVERIFY(o.r.start());
        // Moving off the first section gives the later check on body(2) its force: a new page size
        // must keep the page's starting section, not jump back to the top.
        QVERIFY(o.r.step(ReadingSession::Direction::Next)); // the page starts at section 2
        QCOMPARE(sectionsShown(o.r), 7);
        // The dialog is deleted when it ends, so a guarded pointer is needed to see that happen.
        QPointer<OptionsDialog> dialog = o.open();
        QVERIFY(QTest::qWaitForWindowActive(dialog));

        // Indexes start at 0 and the entries at 1, so index 4 selects 5 sections per page.
        dialog->sectionsList()->setCurrentIndex(4);
        QCOMPARE(dialog->workingCopy().ParagraphsPerPage, 5);
        QCOMPARE(sectionsShown(o.r), 7); // nothing reaches the window before Ok

        // The last branch serves the "enter" row. It sends Return to the list, not to a button, so
        // the key has to find its way to the default button.
        if (ending == QLatin1String("cancel"))
            QTest::mouseClick(dialog->optionsButton(1), Qt::LeftButton);
        else if (ending == QLatin1String("esc"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (ending == QLatin1String("away"))
            o.r.window->activateWindow();
        else if (ending == QLatin1String("ok"))
            QTest::mouseClick(dialog->optionsButton(0), Qt::LeftButton);
        else
            QTest::keyClick(dialog->sectionsList(), Qt::Key_Return);

        // Closing may need the event loop, as when activation moves to the main window, so this
        // polls instead of checking once.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(o.r.session.display.values().ParagraphsPerPage, expected);
        QCOMPARE(sectionsShown(o.r), expected);
        QVERIFY(o.r.window->pagePane()->text().startsWith(body(2)));
        QVERIFY(checkedOnlyAt(o.r, expected));
        QVERIFY(o.r.ui.messages.isEmpty());
    }

    // Halves go to the even neighbour: 10.5 lies between 10 and 11 and gives 10, while 11.5 gives
    // 12. The flag columns hold -1 for true, but the test only asks whether they differ from 0.
    void fontFromTheDialog_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("boldFlag");
        QTest::addColumn<int>("italicFlag");
        QTest::newRow("10.5 goes down to even") << 10.5 << false << false << 10 << 0 << 0;
        QTest::newRow("11.5 goes up to even") << 11.5 << false << false << 12 << 0 << 0;
        QTest::newRow("12.5 goes down to even") << 12.5 << false << false << 12 << 0 << 0;
        QTest::newRow("9.4 to nearest") << 9.4 << false << false << 9 << 0 << 0;
        QTest::newRow("13.6 to nearest") << 13.6 << false << false << 14 << 0 << 0;
        QTest::newRow("bold is -1") << 14.0 << true << false << 14 << -1 << 0;
        QTest::newRow("italic is -1") << 16.0 << false << true << 16 << 0 << -1;
        QTest::newRow("both") << 20.0 << true << true << 20 << -1 << -1;
    }

    void fontFromTheDialog()
    {
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(int, size);
        QFETCH(int, boldFlag);
        QFETCH(int, italicFlag);
        OptionsReader o(3);
        DisplaySettings boldItalic; // so that a plain font must clear it
        boldItalic.FontBold = true;
        boldItalic.FontItalic = true;
        o.r.session.display.set(boldItalic);
        QVERIFY(o.r.start());
        OptionsDialog *dialog = o.open();
        o.r.ui.fonts.push_back(FontChoice{QStringLiteral("DejaVu Sans"), points, bold, italic});

        QTest::mouseClick(dialog->fontButton(), Qt::LeftButton);

        QCOMPARE(o.r.ui.fontRequests.size(), 1);
        // The font dialog must open on the settings in force: the default name and size, with the
        // bold and italic set above.
        QCOMPARE(o.r.ui.fontRequests.at(0), (FontChoice{QStringLiteral("Times New Roman"), 12, true, true}));
        const DisplaySettings &working = dialog->workingCopy();
        QCOMPARE(working.FontName, QStringLiteral("DejaVu Sans"));
        QCOMPARE(int(working.FontSize), size);
        QCOMPARE(working.FontBold, boldFlag != 0);
        QCOMPARE(working.FontItalic, italicFlag != 0);
        // The sample shows it at once; the panes wait for Ok.
        QCOMPARE(dialog->sample()->font().pointSize(), size);
        QCOMPARE(dialog->sample()->font().bold(), bold);
        QCOMPARE(dialog->sample()->font().italic(), italic);
        QCOMPARE(o.r.window->pagePane()->font().pointSize(), 12);

        QTest::mouseClick(dialog->optionsButton(0), Qt::LeftButton);
        QCOMPARE(int(o.r.session.display.values().FontSize), size);
        QCOMPARE(o.r.session.display.values().FontBold, boldFlag != 0);
        QCOMPARE(o.r.window->pagePane()->font().pointSize(), size);
        QCOMPARE(o.r.window->notePane()->font().family(), QStringLiteral("DejaVu Sans"));
        // The Font Size submenu keeps its own check marks.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!o.r.item(QStringLiteral("mnuFont_%1").arg(i).toLatin1().constData())->isChecked());
    }

    // No font or colour is queued here, and the dialog must take that as a cancelled request. The
    // requests are still recorded, in click order: text colour first, then background.
    void cancelledFontAndColourDialogsChangeNothing()
    {
        OptionsReader o(3);
        QVERIFY(o.r.start());
        OptionsDialog *dialog = o.open();
        QTest::mouseClick(dialog->fontButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->textColorButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->backColorButton(), Qt::LeftButton);
        QCOMPARE(dialog->workingCopy(), o.r.session.display.values());
        QCOMPARE(o.r.ui.colorRequests, (QList<QColor>{QColor(255, 255, 255), QColor(0, 0, 255)}));
    }

    void coloursReachBothPanes()
    {
        OptionsReader o(3);
        QVERIFY(o.r.start());
        OptionsDialog *dialog = o.open();
        // The three components of each colour differ, so swapped channels would show up.
        const QColor text(0x12, 0x34, 0x56);
        const QColor back(0xF0, 0xE0, 0x0D);
        o.r.ui.colors = {text, back};

        QTest::mouseClick(dialog->textColorButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->backColorButton(), Qt::LeftButton);

        QCOMPARE(dialog->workingCopy().ForeColor, text);
        QCOMPARE(dialog->workingCopy().BackColor, back);
        QCOMPARE(dialog->sample()->palette().color(QPalette::Text), text);
        QCOMPARE(dialog->sample()->palette().color(QPalette::Base), back);
        QVERIFY(o.r.window->pagePane()->palette().color(QPalette::Base) != back);

        // A copy taken before Ok. Changing just the two colours in it and comparing the whole
        // shows that no other setting moved.
        const DisplaySettings before = o.r.session.display.values();
        QTest::mouseClick(dialog->optionsButton(0), Qt::LeftButton);

        for (TextBox *pane : {o.r.window->pagePane(), o.r.window->notePane()}) {
            QCOMPARE(pane->palette().color(QPalette::Text), text);
            QCOMPARE(pane->palette().color(QPalette::Base), back);
        }
        DisplaySettings expected = before;
        expected.ForeColor = text;
        expected.BackColor = back;
        QCOMPARE(o.r.session.display.values(), expected);
    }

    void ownDialogsDoNotEndIt()
    {
        WindowedDialogsUi ui;
        Reader r(pagedRows(10), 3);
        // The window must speak to the windowed dialogs, so it is built on them.
        r.window = std::make_unique<MainWindow>(r.session, ui, r.reading);
        // Built after the window is replaced, since it takes that window's shell, and given the
        // same ui so that the dialog's requests reach the windowed fakes.
        OptionsTools tools(RoomContext{r.session, ui, r.reading, r.window->shell(), r.bookReader});
        QVERIFY(LoadDataBase(r.places, ui, r.reading));
        r.window->load();
        r.window->show();
        QVERIFY(openBook(ui, r.reading));
        r.item("mnuTools_1")->trigger();
        QPointer<OptionsDialog> dialog = tools.dialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        ui.fonts.push_back(FontChoice{QStringLiteral("DejaVu Sans"), 18, false, false});
        ui.colors = {QColor(1, 2, 3)};

        QTest::mouseClick(dialog->fontButton(), Qt::LeftButton);
        // Without this the test could pass merely because the box never took the focus.
        QVERIFY(ui.ownWindowWasActive);
        QTest::mouseClick(dialog->textColorButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Delivers what is still pending, so that a close queued by the loss of focus can take
        // effect before the checks.
        QCoreApplication::processEvents();

        QVERIFY(dialog);
        QCOMPARE(dialog->workingCopy().FontSize, 18);
        QCOMPARE(dialog->workingCopy().ForeColor, QColor(1, 2, 3));
        // Whereas the main window taking over does end it.
        r.window->activateWindow();
        QTRY_VERIFY(dialog.isNull());
        // The 18 points chosen above were only in the working copy and went with it.
        QCOMPARE(r.session.display.values().FontSize, 12);
    }

    void eachOpeningStartsAfresh()
    {
        OptionsReader o(4);
        QVERIFY(o.r.start());
        QPointer<OptionsDialog> first = o.open();
        // Index 8 means 9 sections, a change left pending when the dialog is opened again.
        first->sectionsList()->setCurrentIndex(8);
        OptionsDialog *second = o.open();
        // Checked without waiting: the old dialog must be gone by the time the second opening
        // returns.
        QVERIFY(first.isNull());
        QCOMPARE(second->sectionsList()->currentText(), QStringLiteral("4"));
        QCOMPARE(o.r.window->findChildren<OptionsDialog *>().size(), 1);
    }

    void wholePoints_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("whole");
        // Rounding half to even alone would give 0 here, so the lower limit of 1 has to apply as
        // well.
        QTest::newRow("0.5") << 0.5 << 1; // never below one point
        QTest::newRow("8.5") << 8.5 << 8;
        QTest::newRow("9.5") << 9.5 << 10;
        QTest::newRow("11.25") << 11.25 << 11;
        QTest::newRow("11.75") << 11.75 << 12;
        QTest::newRow("72") << 72.0 << 72;
    }

    void wholePoints()
    {
        QFETCH(double, points);
        QFETCH(int, whole);
        QCOMPARE(int(OptionsDialog::wholePoints(points)), whole);
    }
};

// Supplies a main() with the application object that widgets need. The .moc include below it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestOptions)
#include "test_options.moc"
