#pragma once

#include "common/roomcontext.h"

#include <QObject>

enum class FindButton;

// The "Text to look for" frame: Next (first within the page shown), Previous, First and Last, as a
// whole word or any part. The reading session finds and marks the hit; this says what it could not do.
class FindInText : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindInText)

public:
    explicit FindInText(const RoomContext &room, QObject *parent = nullptr);

    // A press of one of the frame's buttons, exactly as a click gives it.
    void press(FindButton button);

private:
    RoomContext m_room;
};
