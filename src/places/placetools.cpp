#include "places/placetools.h"

#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "reading/readingsession.h"
#include "settings/loadsavesettings.h"

#include <QAction>

PlaceTools::PlaceTools(const RoomContext &room, QObject *parent)
    : QObject(parent),
      m_room(room),
      m_back(room.shell.menuAction(MenuAction::Back)),
      m_forward(room.shell.menuAction(MenuAction::Forward)),
      m_reopen(room.shell.serve(MenuAction::ReopenAtLastPage))
{
    ReadingSession &reading = m_room.reading;
    connect(m_back, &QAction::triggered, this, &PlaceTools::goBack);
    connect(m_forward, &QAction::triggered, this, &PlaceTools::goForward);
    connect(&reading, &ReadingSession::historyChanged, this, &PlaceTools::updateItems);
    connect(&reading, &ReadingSession::pageChanged, this, &PlaceTools::updateItems);
    connect(&reading, &ReadingSession::sectionsPerPageWanted, this, &PlaceTools::sectionsPerPageWanted);
    updateItems();

    m_reopen->setCheckable(true);
    m_reopen->setChecked(LoadReopenAtLastPage(m_room.session.settings));
    connect(m_reopen, &QAction::triggered, this, &PlaceTools::reopenChosen);
    connect(&m_room.shell, &ReaderShell::closing, this, &PlaceTools::keepLastPage);
}

namespace {

const MoveNotice returnFailed = MoveNotice::saying(QStringLiteral("Lumivane could not return to that page:\r\n\r\n"));

} // namespace

void PlaceTools::goBack()
{
    m_room.reading.goBack(returnFailed);
}

void PlaceTools::goForward()
{
    m_room.reading.goForward(returnFailed);
}

void PlaceTools::updateItems()
{
    m_back->setEnabled(m_room.reading.canGoBack());
    m_forward->setEnabled(m_room.reading.canGoForward());
}

void PlaceTools::sectionsPerPageWanted(int sectionsPerPage)
{
    m_room.session.display.setParagraphsPerPage(sectionsPerPage);
}

bool PlaceTools::reopensAtLastPage() const
{
    return m_reopen->isChecked();
}

void PlaceTools::reopenAtLastPage()
{
    if (!reopensAtLastPage())
        return;
    const std::optional<qint64> id = LoadLastSectionID(m_room.session.settings, m_room.session.bookGroup);
    // A section the book no longer holds leaves the first page, as a start without the setting does.
    if (id && *id != m_room.reading.page().sectionId)
        m_room.reading.goTo(*id, ReadingSession::Moved::ByProgram);
}

void PlaceTools::reopenChosen(bool reopen)
{
    if (const StoreResult saved = SaveReopenAtLastPage(m_room.session.settings, reopen); !saved)
        m_room.ui.warn(QStringLiteral("Lumivane could not keep this choice for the next start:\r\n\r\n")
                       + saved.message());
}

void PlaceTools::keepLastPage()
{
    const Page &page = m_room.reading.page();
    if (page.isEmpty())
        return;
    // A failure here is the settings file's, which the window reports as it saves the rest.
    SaveLastSectionID(m_room.session.settings, page.sectionId, m_room.session.bookGroup);
}
