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
    explicit FeastTools(const RoomContext &room, QObject *parent = nullptr);
    ~FeastTools() override;

    void showWizard();
    FeastWizard *wizard() const;
    FeastOutput &output() { return m_output; }

private:
    RoomContext m_room;
    FeastOutput m_output;
    QPointer<FeastWizard> m_wizard;
};
