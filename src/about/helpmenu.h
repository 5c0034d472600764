#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AboutBox;

// The Help menu: the other titles of the series, and the About box.
class HelpMenu : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpMenu)

public:
    explicit HelpMenu(const RoomContext &room, QObject *parent = nullptr);
    ~HelpMenu() override;

    void showOtherTitles();
    // Loads the box afresh each time.
    void showAbout();

    static QString otherTitlesText();
    AboutBox *aboutBox() const;

private:
    RoomContext m_room;
    QPointer<AboutBox> m_about;
};
