#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QString>

enum class FindButton;

// The "Text to look for" frame: Next (first within the page shown), Previous, First and Last, as a
// whole word or any part. A find that moves leaves the drawing to the reading session and then selects
// the occurrence in the page it composed.
class FindInText : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindInText)

public:
    explicit FindInText(const RoomContext &room, QObject *parent = nullptr);

    // A press of one of the frame's buttons, exactly as a click gives it.
    void press(FindButton button);

    // Looks for `locate` in the page text behind the current selection and selects it; false, with the
    // selection left alone, when there is none further on or nothing to continue behind.
    bool SearchCurrentTxtBox(const QString &locate);

private:
    bool patternAccepted(const QString &findText);
    void selectInPage(const QString &findText);

    RoomContext m_room;
};

namespace FindText {
// Strips leading and trailing blanks, and only blanks: a tab or line break the reader typed stays.
QString stripBlanks(const QString &text);
}
