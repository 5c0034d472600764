#pragma once

#include <QObject>
#include <QString>

class MainWindow;

// The "Text to look for" frame: Next (first within the page shown), Previous, First and Last, as a
// whole word or any part. A find that moves the cursor leaves the drawing to the reposition handler
// and then selects the occurrence in the page it composed.
class FindInText : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindInText)

public:
    enum Button { Next = 0, Previous = 1, First = 2, Last = 3 };

    explicit FindInText(MainWindow &window, QObject *parent = nullptr);

    // A press of cmdFind(index), exactly as a click gives it.
    void press(int index);

    // Looks for `locate` in the page text behind the current selection and selects it; false, with the
    // selection left alone, when there is none further on or nothing to continue behind.
    bool SearchCurrentTxtBox(const QString &locate);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool patternAccepted(const QString &findText);
    void selectInPage(const QString &findText);

    MainWindow &m_window;
};

namespace FindText {
// Strips leading and trailing blanks, and only blanks: a tab or line break the reader typed stays.
QString stripBlanks(const QString &text);
}
