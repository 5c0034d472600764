#pragma once

#include "common/roomcontext.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// frmHeaders: one line per section, from the first section of the page shown to the end of the book,
// or a query's result from its first section; choosing a line shows that section's page. The list is
// read once, when the window opens, without moving the page.
class HeadersWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeadersWindow)

public:
    static constexpr int lineLimit = 500;

    explicit HeadersWindow(const RoomContext &room, QWidget *parent = nullptr);

    QListWidget *list() const { return m_headerList; }
    QPushButton *goButton() const { return m_goButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    // Shown only when the walk was cut at the limit.
    QLabel *limitNotice() const { return m_limitNotice; }
    const std::vector<qint64> &headerIds() const { return m_headerIds; }

    // " Page: 34  " and the first 70 characters of the stripped body, then "...". A book whose numerals are
    // not Roman names the section after the page: " Page: 478  Psalms 31  To the chief...".
    static QString listLine(const QVariant &page, const QVariant &body, const QString &numeral = QString());

    // Goes to the section of the selected line and closes the window; nothing without a selection.
    void goToSelected();
    // What deactivation does: beep and show the window again.
    void deactivated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupScreen();
    void showLimitNotice();

    RoomContext m_room;
    QListWidget *m_headerList = nullptr;
    QPushButton *m_goButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_limitNotice = nullptr;
    std::vector<qint64> m_headerIds;
    bool m_gone = false;
};
