#include "app/readerrooms.h"
#include "reader/readerfixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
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

// What a screen reader would say is missing, and where a keyboard cannot go, in one window.
QStringList faultsIn(QWidget *window, int &controls)
{
    QStringList faults;
    controls = 0;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!isControl(widget) || !widget->isVisibleTo(window) || isInsideControl(widget, window))
            continue;
        ++controls;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty())
            faults << QStringLiteral("%1 has no accessible name").arg(describe(widget));
        // A control captioned in words is spoken by its caption, so that what is heard matches what is
        // seen; a caption of symbols (the record buttons' arrows) is spoken as what it does.
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
            button && button->text().contains(QRegularExpression(QStringLiteral("\\p{L}")))) {
            const QString caption = QString(button->text()).remove(QRegularExpression(QStringLiteral("&(?!&)")));
            if (name != caption)
                faults << QStringLiteral("%1 is spoken as '%2', not by its caption '%3'").arg(describe(widget), name, caption);
        }
        if (widget->isEnabled() && !(widget->focusPolicy() & Qt::TabFocus))
            faults << QStringLiteral("%1 cannot be reached with Tab").arg(describe(widget));
    }
    return faults;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void everyControlIsNamedAndReachable_data();
    void everyControlIsNamedAndReachable();
    void noteSplitterMovesByKeys_data();
    void noteSplitterMovesByKeys();
};

void TestAccessibility::everyControlIsNamedAndReachable_data()
{
    QTest::addColumn<QString>("opener"); // a menu item or a button of the main window; "" for the window itself
    QTest::newRow("main window") << QString();
    QTest::newRow("Go to page") << QStringLiteral("mnuTools_4");
    QTest::newRow("Options") << QStringLiteral("mnuTools_1");
    QTest::newRow("Find your note") << QStringLiteral("mnuTools_3");
    QTest::newRow("Feast wizard") << QStringLiteral("mnuTools_6");
    QTest::newRow("Headers index") << QStringLiteral("mnuView_1");
    QTest::newRow("Text in new window") << QStringLiteral("mnuView_0");
    QTest::newRow("Add bookmark") << QStringLiteral("mnuBookMark_0");
    QTest::newRow("Edit bookmarks") << QStringLiteral("mnuBookMark_1");
    QTest::newRow("About") << QStringLiteral("mnuHelp_2");
    QTest::newRow("Query") << QStringLiteral("cmdQuery_0");
    QTest::newRow("Find All") << QStringLiteral("mnuEdit_3");
}

void TestAccessibility::everyControlIsNamedAndReachable()
{
    QFETCH(QString, opener);
    Reader r(pagedRows(12));
    ReaderRooms rooms(r.room());
    QVERIFY(r.start());

    QWidget *window = r.window.get();
    if (!opener.isEmpty()) {
        if (QAction *item = r.window->findChild<QAction *>(opener)) {
            QVERIFY2(item->isEnabled(), qPrintable(opener + QStringLiteral(" is not built")));
            item->trigger();
        } else {
            auto *button = r.window->findChild<QPushButton *>(opener);
            QVERIFY2(button, qPrintable(opener));
            button->click();
        }
        QTRY_VERIFY([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top != r.window.get() && top->isVisible() && !top->inherits("QMenu")) {
                    window = top;
                    return true;
                }
            }
            return false;
        }());
    }
    int controls = 0;
    QStringList faults = faultsIn(window, controls);
    QVERIFY2(controls > 0, "the window was found with its controls");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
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

    const int before = r.session.display.NoteHeight;
    for (int i = 0; i < presses; ++i) {
        QTest::keyPress(bar, Qt::Key(key));
        QTest::keyRelease(bar, Qt::Key(key));
    }
    const int after = r.session.display.NoteHeight;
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
