#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QPointer>

class FindAllWindow;

// Edit, Find All...: the window that lists every section holding a text. It is made once and kept, so
// it comes back where the reader left it; each opening takes the find box's text.
class FindAllTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindAllTools)

public:
    explicit FindAllTools(const RoomContext &room, QObject *parent = nullptr);
    ~FindAllTools() override;

    void showFindAll();
    FindAllWindow *window() const;

private:
    RoomContext m_room;
    QPointer<FindAllWindow> m_window;
};
