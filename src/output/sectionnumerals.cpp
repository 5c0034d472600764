#include "output/sectionnumerals.h"

#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "reading/readingsession.h"
#include "settings/loadsavesettings.h"

#include <QAction>

SectionNumerals::SectionNumerals(const RoomContext &room, QObject *parent)
    : QObject(parent), m_room(room), m_item(room.shell.serve(MenuAction::NumeralsInText))
{
    m_item->setCheckable(true);
    connect(m_item, &QAction::triggered, this, &SectionNumerals::chosen);
    connect(&m_room.reading, &ReadingSession::bookOpened, this, &SectionNumerals::bookOpened);
    if (m_room.reading.isOpen())
        bookOpened();
}

void SectionNumerals::bookOpened()
{
    const bool shown = LoadNumeralsInText(m_room.session.settings, m_room.session.bookGroup)
                           .value_or(!m_room.reading.outline().allRoman());
    m_item->setChecked(shown);
    m_room.reading.showNumerals(shown);
}

void SectionNumerals::chosen(bool shown)
{
    m_room.reading.showNumerals(shown);
    // The page shows the choice either way; only keeping it for the next start can fail.
    if (const StoreResult saved = SaveNumeralsInText(m_room.session.settings, shown, m_room.session.bookGroup); !saved)
        m_room.ui.warn(QStringLiteral("Lumivane could not keep this choice for the next start:\r\n\r\n")
                       + saved.message());
}
