#pragma once

#include "common/roomcontext.h"
#include "feast/feastoutput.h"

#include <QObject>
#include <QPointer>

class FeastWizard;

// The feast room's tools on the main window: Tools, "&Feast Preparation Wizard..." opens the wizard, or
// brings the open one forward as it stands.
class FeastTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeastTools)

public:
    // The wizard prints on `printing`, the program's one printer, which must outlive it.
    FeastTools(const RoomContext &room, Printing &printing, QObject *parent = nullptr);
    ~FeastTools() override;

    void showWizard();
    FeastWizard *wizard() const;
    FeastOutput &output() { return m_output; }

private:
    RoomContext m_room;
    FeastOutput m_output;
    QPointer<FeastWizard> m_wizard;
};
