#pragma once

#include "common/session.h"
#include "common/textbox.h"
#include "feast/feastselectwindow.h"
#include "feast/feasttools.h"
#include "feast/feastwizard.h"
#include "output/printing.h"
#include "support/readingfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

// Five sections: "light" is in I, III and V (one in capitals), "love" in I (Beloved's), II and III.
inline std::vector<TestRow> topicRows()
{
    return {{1, QStringLiteral("I"), 3,
             QStringLiteral("The Beloved's light shines upon every heart that turns to it in the early morning."), {}},
            {2, QStringLiteral("II"), 3, QStringLiteral("Love is patient."), {}},
            {3, QVariant(), 4, QStringLiteral("Unity of love and light."), {}},
            {4, QStringLiteral(" IV "), 5, QStringLiteral("Nothing here."), {}},
            {5, QStringLiteral("V"), 7, QStringLiteral("  LIGHT upon light.  "), {}}};
}

// A reading session on a small book with the feast room attached, as the program starts them.
struct Feast
{
    explicit Feast(const std::vector<TestRow> &rows = topicRows()) : reader(rows)
    {
        InitTables(reader.session);
    }

    bool start()
    {
        if (!reader.start())
            return false;
        tools = std::make_unique<FeastTools>(reader.room(), printing);
        return true;
    }

    FeastWizard *open()
    {
        reader.item(MenuAction::FeastWizard)->trigger();
        return tools->wizard();
    }

    FeastWizard *wizard() const { return tools->wizard(); }
    FeastSelectWindow *select() const { return wizard() ? wizard()->selectWindow() : nullptr; }

    template <typename Widget>
    Widget *control(const QString &name) const
    {
        return wizard()->findChild<Widget *>(name);
    }
    QPushButton *button(const QString &name) const { return control<QPushButton>(name); }
    QPushButton *next(int index) const { return button(QStringLiteral("cmdNext_%1").arg(index)); }
    QPushButton *previous(int index) const { return button(QStringLiteral("cmdPrevious_%1").arg(index)); }
    TextBox *community() const { return control<TextBox>(QStringLiteral("txtCommunityName")); }
    QComboBox *feastBox() const { return control<QComboBox>(QStringLiteral("cmbFeastname")); }
    QComboBox *numberBox() const { return control<QComboBox>(QStringLiteral("cmbNumber")); }
    QLineEdit *topic() const { return control<QLineEdit>(QStringLiteral("txtConcept")); }
    QString stepLabel() const { return control<QLabel>(QStringLiteral("lblStepNumber"))->text(); }

    // The reader's own click: only a button in view and enabled takes it.
    static bool click(QPushButton *push)
    {
        if (!push || !push->isVisible() || !push->isEnabled())
            return false;
        QTest::mouseClick(push, Qt::LeftButton);
        return true;
    }

    // Steps 1 to 3 with their Next buttons, then the topic and Next on step 4.
    bool search(const QString &word, int requested = 1)
    {
        if (!click(next(0)) || !click(next(1)))
            return false;
        numberBox()->setCurrentIndex(requested - 1);
        if (!click(next(2)))
            return false;
        topic()->setText(word);
        return click(next(3));
    }

    // Clicks list lines in the order given, as the reader would.
    bool clickLines(std::initializer_list<int> lines) const
    {
        QListWidget *list = select() ? select()->list() : nullptr;
        if (!list)
            return false;
        for (int line : lines) {
            QListWidgetItem *item = list->item(line);
            if (!item)
                return false;
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        }
        return true;
    }

    QPushButton *selectButton(int index) const
    {
        return select()->findChild<QPushButton *>(QStringLiteral("cmdFeastSelect_%1").arg(index));
    }

    // Search, pick the lines and press Ok: the wizard then stands on step 5.
    bool choose(const QString &word, std::initializer_list<int> lines)
    {
        return search(word) && clickLines(lines) && click(selectButton(1)) && wizard()->step() == 5;
    }

    Reading reader;
    Printing printing;
    std::unique_ptr<FeastTools> tools;
};
