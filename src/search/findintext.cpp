#include "search/findintext.h"

#include "app/session.h"
#include "app/textbox.h"
#include "app/ui.h"
#include "reader/mainwindow.h"
#include "search/querybuilder.h"
#include "store/likepattern.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace FindText {

QString stripBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

} // namespace FindText

FindInText::FindInText(MainWindow &window, QObject *parent) : QObject(parent), m_window(window)
{
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = m_window.findButton(i);
        button->setEnabled(true);
        connect(button, &QPushButton::clicked, this, [this, i] { press(i); });
    }
    m_window.findBox()->installEventFilter(this);
}

void FindInText::press(int index)
{
    QLineEdit *box = m_window.findBox();
    box->setText(FindText::stripBlanks(box->text()));
    if (m_window.findOption(0)->isChecked())
        box->setText(QLatin1Char(' ') + box->text() + QLatin1Char(' '));
    const QString findText = box->text();
    if (FindText::stripBlanks(findText).isEmpty()) {
        m_window.ui().inform(QStringLiteral("Please enter some text to first look for."));
        return;
    }
    if (!patternAccepted(findText))
        return;

    RecordCursor &cursor = m_window.datMain();
    const Bookmark saved = cursor.bookmark();
    m_window.pagePane()->setFocus();

    const Criteria criteria = QueryBuilder::containing(BookField::Body, findText);
    StoreResult found;
    switch (index) {
    case Next:
        if (SearchCurrentTxtBox(findText))
            return;
        found = cursor.findNext(criteria);
        break;
    case Previous: found = cursor.findPrevious(criteria); break;
    case First: found = cursor.findFirst(criteria); break;
    case Last: found = cursor.findLast(criteria); break;
    default: return;
    }
    if (!found) {
        // A note that could not be written keeps the cursor where it is; the main window has said so.
        if (!cursor.hasPendingEdit())
            m_window.ui().warn(QStringLiteral("Lumivane could not look for \"%1\":\r\n\r\n%2").arg(findText, found.message()));
        return;
    }
    if (cursor.latestFindFoundNothing()) {
        if (saved.id >= 0)
            cursor.setBookmark(saved);
        m_window.ui().showMessage({QStringLiteral("There were no more paragraphs found containing your search text."),
                                   MessageIcon::Information, MessageButtons::Ok, QString()});
        return;
    }
    selectInPage(findText);
}

// The store refuses a malformed pattern; saying so before anything moves leaves the page as it was.
bool FindInText::patternAccepted(const QString &findText)
{
    QString error;
    if (LikePattern::compile(QueryBuilder::containing(BookField::Body, findText).operand.toString(), &error))
        return true;
    m_window.ui().warn(QStringLiteral("Lumivane cannot look for \"%1\":\r\n\r\n%2\r\n\r\nA '[' begins a set of letters, "
                                      "as in [ae]; to look for the character itself, write [[].")
                           .arg(findText, error));
    return false;
}

void FindInText::selectInPage(const QString &findText)
{
    TextBox *page = m_window.pagePane();
    const qsizetype offset = page->text().indexOf(findText, 0, Qt::CaseInsensitive);
    // An occurrence at the page's very first character is selected like any other.
    if (offset < 0)
        return;
    page->setFocus();
    page->setSelection(static_cast<int>(offset), static_cast<int>(findText.size()));
}

bool FindInText::SearchCurrentTxtBox(const QString &locate)
{
    TextBox *page = m_window.pagePane();
    const int start = page->selStart();
    // A bare caret at the start goes to the cursor; a selection there is continued behind.
    if (start == 0 && page->selLength() == 0)
        return false;
    // From the current occurrence's last character, so that a blank between two whole words serves
    // both; a one-character text starts behind it, or Next would find the same character for ever.
    const qsizetype from = start + qMax<qsizetype>(locate.size() - 1, 1);
    const qsizetype offset = page->text().indexOf(locate, from, Qt::CaseInsensitive);
    if (offset < 0)
        return false;
    page->setSelection(static_cast<int>(offset), static_cast<int>(locate.size()));
    page->setFocus();
    return true;
}

bool FindInText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.findBox() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter)
            press(Next);
        m_window.pagePane()->setSelLength(0);
        if (enter)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
