#include "app/readerrooms.h"
#include "bookmarks/bookmarkslot.h"
#include "reader/pagenavigation.h"
#include "reader/readerfixture.h"
#include "support/spokenname.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

namespace {

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QTabBar *>(widget);
}

// Parts that Qt builds inside a control (a combo box's edit field, a text box's scroll bars) are
// named and reached through the control itself.
bool isInsideControl(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (isControl(up) || qobject_cast<const QAbstractScrollArea *>(up))
            return true;
    }
    return false;
}

QString describe(const QWidget *widget)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    return QStringLiteral("%1 in %2").arg(name, widget->window()->objectName());
}

// The text a control shows on the screen, which a screen reader should say: a caption, a label, a title.
QString shownText(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
        return frame->title();
    return widget->isWindow() ? widget->windowTitle() : QString();
}

bool hasWords(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("\\p{L}")));
}

// A design name ("txtQuery_0", "cmdLocate") means nothing to a reader.
bool isDesignName(const QString &name, const QWidget *widget)
{
    static const QRegularExpression designName(QStringLiteral("^(\\w+_\\d+|[a-z]{2,4}[A-Z]\\w*)$"));
    return name == widget->objectName() || designName.match(name).hasMatch();
}

// What a screen reader would say is missing or wrong, and where a keyboard cannot go, in one window.
QStringList faultsIn(QWidget *window, int &controls)
{
    QStringList faults;
    controls = 0;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        // What is shown is what is heard, also when it changes: a fixed name would keep the old words.
        if (const QString shown = shownText(widget); hasWords(shown) && !widget->accessibleName().isEmpty())
            faults << QStringLiteral("%1 shows '%2' but has the fixed accessible name '%3'")
                          .arg(describe(widget), shown, widget->accessibleName());
        if (!isControl(widget) || !widget->isVisibleTo(window) || isInsideControl(widget, window))
            continue;
        ++controls;
        const QString name = spokenName(widget);
        if (name.trimmed().isEmpty())
            faults << QStringLiteral("%1 has no accessible name").arg(describe(widget));
        else if (isDesignName(name, widget))
            faults << QStringLiteral("%1 is spoken by a design name, '%2'").arg(describe(widget), name);
        // A control captioned in words is spoken by its caption, so that what is heard matches what is
        // seen; a caption of symbols (the record buttons' arrows) is spoken as what it does.
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && hasWords(button->text())) {
            const QString caption = QString(button->text()).remove(QRegularExpression(QStringLiteral("&(?!&)")));
            if (name != caption)
                faults << QStringLiteral("%1 is spoken as '%2', not by its caption '%3'").arg(describe(widget), name, caption);
        }
        if (widget->isEnabled() && !(widget->focusPolicy() & Qt::TabFocus))
            faults << QStringLiteral("%1 cannot be reached with Tab").arg(describe(widget));
    }
    return faults;
}

QWidget *shownWindow(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name && top->isVisible())
            return top;
    }
    return nullptr;
}

// One step of the way to a window, as a reader takes it: a key sequence ("key:Ctrl+Y"), a menu item or a
// button by its design name, or a text put into a box ("txtConcept=love").
bool take(const QString &step, QWidget *main)
{
    if (step.startsWith(QLatin1String("key:"))) {
        QTest::keySequence(QApplication::activeWindow() ? QApplication::activeWindow() : main,
                           QKeySequence(step.mid(4)));
        return true;
    }
    const QString name = step.section(QLatin1Char('='), 0, 0);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (step.contains(QLatin1Char('='))) {
            if (auto *box = top->findChild<QLineEdit *>(name)) {
                box->setText(step.section(QLatin1Char('='), 1));
                return true;
            }
        } else if (auto *item = top->findChild<QAction *>(name); item && item->isEnabled()) {
            item->trigger();
            return true;
        } else if (auto *button = top->findChild<QAbstractButton *>(name); button && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

QString textIn(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(box))
        return text->toPlainText();
    return QString();
}

// The controls that Tab goes through from the one with the focus, until it is back there.
QStringList tabCycle()
{
    QStringList cycle;
    QWidget *const start = QApplication::focusWidget();
    QWidget *now = start;
    do {
        cycle << now->objectName();
        QTest::keyClick(now, Qt::Key_Tab);
        now = QApplication::focusWidget();
    } while (now && now != start && cycle.size() < 40);
    return cycle;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowOpensReadyAndNamed_data();
    void everyWindowOpensReadyAndNamed();
    void pageTipIsSpokenAsShown();
    void noteSplitterMovesByKeys_data();
    void noteSplitterMovesByKeys();
};

void TestAccessibility::everyWindowOpensReadyAndNamed_data()
{
    QTest::addColumn<QStringList>("steps"); // the way from the main window to the window; none for itself
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("tabOrder"); // from the control focused on opening round to it again
    QTest::addColumn<QString>("typed"); // typed at once on opening; "" where the window's job is no typing
    QTest::addColumn<QString>("boxText"); // what the focused box then holds

    const QString none;
    // The note is one Tab from the page; the bar that sizes it comes last, out of the way.
    QTest::newRow("main window")
        << QStringList() << "frmMain"
        << QStringList{"txtMain", "txtNote", "txtFind", "optFind_0", "cmdFind_1", "cmdFind_0", "cmdFind_2",
                       "cmdFind_3", "hsbMain", "datMain_first", "datMain_previous", "datMain_next", "datMain_last",
                       "cmdQuery_0", "cmdQuery_1", "cmbGoto", "cmdGoTo", "cmdBar"}
        << none << none;
    // The page shown is selected: the number typed replaces it.
    QTest::newRow("Go to page") << QStringList{"mnuTools_4"} << "frmGoto"
                                << QStringList{"cmbPage", "cmdGoto_0", "cmdGoto_1"} << "155" << "155";
    QTest::newRow("Options") << QStringList{"mnuTools_1"} << "frmoptions"
                             << QStringList{"cboParagraphsPerPage", "txtSample", "cmdChangeFont", "cmdColor",
                                            "cmdBackColor", "cmdOptions_0", "cmdOptions_1"}
                             << none << none;
    QTest::newRow("Search Notes by Ctrl+Y")
        << QStringList{"key:Ctrl+Y"} << "frmNoteSearch"
        << QStringList{"txtNoteSearch", "cmdNoteSearch_0", "cmdNoteSearch_2", "cmdNoteSearch_3", "cmdNoteSearch_1"}
        << "unity" << "unity";
    // The name kept from the last time stays, the caret after it.
    QTest::newRow("Feast wizard") << QStringList{"mnuTools_6"} << "frmFeast"
                                  << QStringList{"txtCommunityName", "cmdNext_0"} << "unity" << "Assembly of unity";
    QTest::newRow("Feast select")
        << QStringList{"mnuTools_6", "cmdNext_0", "cmdNext_1", "cmdNext_2", "txtConcept=love", "cmdNext_3"}
        << "frmFeastSelect" << QStringList{"lstFeast", "cmdFeastSelect_1", "cmdFeastSelect_0"} << none << none;
    QTest::newRow("Headers index") << QStringList{"mnuView_1"} << "frmHeaders"
                                   << QStringList{"lstAll", "cmdOk", "cmdAll"} << none << none;
    QTest::newRow("Text in new window") << QStringList{"mnuView_0"} << "frmTempWindow"
                                        << QStringList{"txtTempWindow", "cmdTemp_1", "cmdTemp_2", "cmdTemp_0"} << none
                                        << none;
    QTest::newRow("Add bookmark") << QStringList{"mnuBookMark_0"} << "frmAddBookMark"
                                  << QStringList{"txtAddBookMark", "cmdAddBookMark_0", "cmdAddBookMark_1"} << "unity"
                                  << "unity";
    QTest::newRow("Edit bookmarks") << QStringList{"mnuBookMark_1"} << "frmBookMark"
                                    << QStringList{"txtBookmark_0", "cmdClear_0", "cmdBookmark_1", "cmdBookmark_0"}
                                    << none << none;
    QTest::newRow("About") << QStringList{"mnuHelp_2"} << "frmAbout" << QStringList{"cmdClose"} << none << none;
    // Each connector before the box it joins; the check box above the rows comes round last. The saved
    // term is selected, so that what is typed replaces it.
    QStringList query{"txtQuery_0"};
    for (int k = 1; k < 7; ++k)
        query << QStringLiteral("cboAndOr_%1").arg(k - 1) << QStringLiteral("txtQuery_%1").arg(k);
    query << "cmdQuery_0" << "cmdQuery_1" << "cmdQuery_2" << "chkHeader";
    // The filter has the focus: what is typed narrows the list at once.
    QTest::newRow("All notes") << QStringList{"mnuTools_7"} << "frmAllNotes"
                               << QStringList{"txtFilter", "cboColour", "lstNotes", "cboSortBy", "chkDescending", "chkEmptied", "cmdExport",
                                              "cmdClose"} << "unity" << "unity";
    // The find box's text is there, selected, so that what is typed searches at once; with nothing found
    // for "unity", Go to waits, disabled, out of the Tab cycle.
    QTest::newRow("Find All") << QStringList{"mnuEdit_3"} << "frmFindAll"
                              << QStringList{"txtFindAll", "chkWholeWords", "chkIgnoreAccents", "chkWordForms", "chkBestFirst",
                                             "lstFindAll", "cmdClose"} << "unity"
                              << "unity";
    QTest::newRow("Query by Alt+Q") << QStringList{"key:Alt+Q"} << "frmQuery" << query << "unity" << "unity";
    QTest::newRow("Colour names") << QStringList{"mnuColourNames"} << "frmColourNames"
        << QStringList{"txtColourName_1", "txtColourName_2", "txtColourName_3", "txtColourName_4", "txtColourName_5",
                       "txtColourName_6", "txtColourName_7", "txtColourName_8", "cmdColourNames_0", "cmdColourNames_1"}
        << "unity" << "unity";
}

void TestAccessibility::everyWindowOpensReadyAndNamed()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, window);
    QFETCH(QStringList, tabOrder);
    QFETCH(QString, typed);
    QFETCH(QString, boxText);
    Reader r(pagedRows(12));
    r.session.CommunityName = QStringLiteral("Assembly of ");
    r.session.SavedQueryTerms[0] = QStringLiteral("patience");
    BookmarkSlots::setSlot(r.session.bookmarks, 0,
                           BookmarkSlots::fromRecord(QStringLiteral("Love and light"), QStringLiteral("I"), 3, 1));
    ReaderRooms rooms(r.room());
    QVERIFY(r.start());
    QVERIFY(QTest::qWaitForWindowActive(r.window.get()));

    for (const QString &step : steps) {
        QVERIFY2(take(step, r.window.get()), qPrintable(step + QStringLiteral(" is not there to take")));
        QCoreApplication::processEvents();
    }
    QWidget *shown = nullptr;
    QTRY_VERIFY2((shown = shownWindow(window)), qPrintable(window + QStringLiteral(" did not open")));
    QTRY_VERIFY(shown->isActiveWindow());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the focus");
    QCOMPARE(focus->objectName(), tabOrder.first());

    if (!typed.isEmpty()) {
        QTest::keyClicks(focus, typed);
        QCOMPARE(textIn(focus), boxText);
    }

    int controls = 0;
    const QStringList faults = faultsIn(shown, controls);
    QVERIFY2(controls > 0, "the window was found with its controls");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));

    const QStringList cycle = tabCycle();
    QVERIFY2(cycle == tabOrder, qPrintable(cycle.join(u' ')));
}

// The page tip changes its caption while the thumb is dragged; a screen reader must hear the page shown.
void TestAccessibility::pageTipIsSpokenAsShown()
{
    Reader r(pagedRows(12));
    QVERIFY(r.start());
    QPushButton *tip = r.window->pageTip();
    for (const int page : {34, 155}) {
        r.window->navigation().scrollBarScrolled(page);
        QVERIFY(tip->isVisible());
        QCOMPARE(spokenName(tip), QStringLiteral("Page  %1").arg(page));
    }
}
void TestAccessibility::noteSplitterMovesByKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("direction"); // +1 taller, -1 shorter, 0 held at the 500 floor

    QTest::newRow("Up makes the note pane taller") << int(Qt::Key_Up) << 1 << 1;
    QTest::newRow("Down makes it shorter") << int(Qt::Key_Down) << 1 << -1;
    QTest::newRow("never shorter than 500") << int(Qt::Key_Down) << 8 << 0;
}

void TestAccessibility::noteSplitterMovesByKeys()
{
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, direction);
    Reader r(pagedRows(12));
    QVERIFY(r.start());
    auto *bar = r.window->findChild<QPushButton *>(QStringLiteral("cmdBar"));
    QVERIFY(bar);
    QVERIFY(bar->focusPolicy() & Qt::TabFocus);

    const int before = r.session.display.values().NoteHeight;
    for (int i = 0; i < presses; ++i) {
        QTest::keyPress(bar, Qt::Key(key));
        QTest::keyRelease(bar, Qt::Key(key));
    }
    const int after = r.session.display.values().NoteHeight;
    if (direction > 0)
        QVERIFY2(after > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    else if (direction < 0)
        QVERIFY2(after < before && after >= 500, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
    else
        QCOMPARE(after, 500);
    // The release laid the panes out with the new height, as the mouse's does.
    QCOMPARE(r.window->geometryInTwips().txtNote.height(), after);
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
