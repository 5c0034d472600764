#pragma once

#include "common/roomcontext.h"
#include "base/storeresult.h"

#include <QObject>

class QAction;

// View, Back and Forward over the pages the reader jumped from, and Reopen at Last Page: the first
// section of the page shown at the close is kept in the settings, and the next start opens there.
class PlaceTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceTools)

public:
    explicit PlaceTools(const RoomContext &room, QObject *parent = nullptr);

    void goBack();
    void goForward();

    // Once the book is open on its first page: the page kept at the last close, when the reader wants
    // it and the book still holds its section; otherwise the first page stays.
    void reopenAtLastPage();
    bool reopensAtLastPage() const;

private:
    void updateItems();
    void reopenChosen(bool reopen);
    void keepLastPage();
    void sectionsPerPageWanted(int sectionsPerPage);

    RoomContext m_room;
    QAction *m_back;
    QAction *m_forward;
    QAction *m_reopen;
};
