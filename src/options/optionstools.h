#pragma once

#include "common/roomcontext.h"

#include <QObject>
#include <QPointer>

class OptionsDialog;
struct DisplaySettings;

// Tools, Options: opens the Options dialog on the reader's display settings and, on its Ok, puts the new
// settings in force.
class OptionsTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsTools)

public:
    explicit OptionsTools(const RoomContext &room, QObject *parent = nullptr);
    ~OptionsTools() override;

    // Each opening starts afresh from the settings in force.
    void showOptions();
    OptionsDialog *dialog() const;

private:
    void accept(const DisplaySettings &settings);

    RoomContext m_room;
    QPointer<OptionsDialog> m_dialog;
};
