/*
 * Lists the versions of one note, shows the chosen one whole and writes it back as the note on
 * request. showHistory() takes a NoteHistorySource, which brings the key to read by and the
 * callbacks that give and replace the current note. reload() fills m_versions and the list in the
 * same order, and the row number is all that links them, so the list must not be sorted on its
 * own. A restore that succeeds ends in another reload().
 */
#include "notes/notehistorywindow.h"

#include "common/centerform.h"
#include "common/textbox.h"
#include "common/twips.h"
#include "common/ui.h"
#include "notes/noteslist.h"
#include "store/notejoin.h"
#include "reading/bookreader.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum Column { SavedColumn, CauseColumn, NoteColumn };

// The words for the "Kept as" column; a value outside the cases gives an empty cell.
QString causeShown(VersionCause cause)
{
    switch (cause) {
    case VersionCause::Typed:
        return QStringLiteral("Written");
    case VersionCause::Earlier:
        return QStringLiteral("Found");
    case VersionCause::Joined:
        return QStringLiteral("Joined");
    case VersionCause::Imported:
        return QStringLiteral("Imported");
    case VersionCause::Restored:
        return QStringLiteral("Restored");
    }
    return {};
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default, so Enter pressed in the list could otherwise set
    // off Restore.
    button->setAutoDefault(false);
    return button;
}

} // namespace

NoteHistoryWindow::NoteHistoryWindow(const RoomContext &room, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      m_room(room)
{
    setObjectName(QStringLiteral("frmNoteHistory"));
    setWindowTitle(QStringLiteral("Note History"));
    setModal(true);
    // The control pointers have no value until this has run, so it comes before the connections
    // that use them.
    buildControls();
    // A screen that reports no resolution is taken as 96 dpi. A twip is 1/1440 inch, so 7200 by
    // 6000 twips make 480 by 400 pixels there.
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    resize(Twips::toPixels(7200, dpi), Twips::toPixels(6000, dpi));
    CenterForm(*this);

    connect(m_lstVersions, &QTreeWidget::currentItemChanged, this, &NoteHistoryWindow::showChosen);
    connect(m_cmdRestore, &QPushButton::clicked, this, &NoteHistoryWindow::restoreChosen);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

NoteHistoryWindow::~NoteHistoryWindow() = default;

void NoteHistoryWindow::buildControls()
{
    m_lblHeading = new QLabel(this);
    m_lblHeading->setObjectName(QStringLiteral("lblHeading"));
    m_lstVersions = new QTreeWidget(this);
    m_lstVersions->setObjectName(QStringLiteral("lstVersions"));
    m_lstVersions->setAccessibleName(QStringLiteral("Versions of the note, newest first"));
    m_lstVersions->setColumnCount(3);
    m_lstVersions->setHeaderLabels({QStringLiteral("Saved"), QStringLiteral("Kept as"), QStringLiteral("Note")});
    m_lstVersions->setRootIsDecorated(false);
    m_lstVersions->setUniformRowHeights(true);
    m_lstVersions->setAllColumnsShowFocus(true);
    m_lstVersions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstVersions->header()->setStretchLastSection(true);
    m_lblHeading->setBuddy(m_lstVersions);

    m_lblVersion = new QLabel(QStringLiteral("&The version chosen:"), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_txtVersion = new TextBox(this);
    m_txtVersion->setObjectName(QStringLiteral("txtVersion"));
    m_txtVersion->setAccessibleName(QStringLiteral("The version chosen"));
    m_txtVersion->setReadOnly(true);
    m_txtVersion->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_lblVersion->setBuddy(m_txtVersion);

    m_cmdRestore = button(QStringLiteral("&Restore"), "cmdRestore", this);
    m_cmdRestore->setAccessibleDescription(QStringLiteral("Makes the version chosen the note again; the note it "
                                                          "replaces is kept as a version"));
    m_cmdClose = button(QStringLiteral("&Close"), "cmdClose", this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdRestore);
    buttons->addWidget(m_cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblHeading);
    layout->addWidget(m_lstVersions, 1);
    layout->addWidget(m_lblVersion);
    layout->addWidget(m_txtVersion, 1);
    layout->addLayout(buttons);
    setTabOrder(m_lstVersions, m_txtVersion);
    setTabOrder(m_txtVersion, m_cmdRestore);
    setTabOrder(m_cmdRestore, m_cmdClose);
}

// The time is turned into local time for display: a version saved at 08:30 UTC reads 09:30 where
// clocks are an hour ahead.
QString NoteHistoryWindow::whenSaved(const NoteVersion &version)
{
    if (!version.savedAt.isValid())
        return QStringLiteral("Before the history");
    return version.savedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void NoteHistoryWindow::showHistory(NoteHistorySource source)
{
    // The source is stored first, because reload() reads by its key and puts its heading over the
    // list.
    m_source = std::move(source);
    setWindowTitle(QStringLiteral("Note History - ") + m_source.heading);
    reload();
    m_lstVersions->setFocus();
}

void NoteHistoryWindow::reload()
{
    m_lblHeading->setText(QStringLiteral("&Versions of the note on %1, newest first:").arg(m_source.heading));
    if (const StoreResult read = m_room.book.readVersions(m_source.key, m_versions); !read)
        m_room.ui.warn(read.message());
    m_lstVersions->clear();
    QList<QTreeWidgetItem *> items;
    for (const NoteVersion &version : m_versions) {
        const QString text = version.text.isValid() ? version.text.toString() : QString();
        // A null text and an empty one both give an empty line here, and so both are listed as
        // "(empty)".
        const QString line = NotesList::firstLine(text);
        items.append(new QTreeWidgetItem({whenSaved(version), causeShown(version.cause),
                                          line.isEmpty() ? QStringLiteral("(empty)") : line}));
    }
    m_lstVersions->addTopLevelItems(items);
    // Choosing a row sets off showChosen() through the list's signal, and that looks the row up in
    // m_versions, so the versions have to be read before this.
    if (!items.isEmpty())
        m_lstVersions->setCurrentItem(items.front());
    // With no versions there is no row to choose and no signal to rely on; this call then empties
    // the text box and disables Restore.
    showChosen();
}

void NoteHistoryWindow::showChosen()
{
    const int row = m_lstVersions->currentItem() ? m_lstVersions->indexOfTopLevelItem(m_lstVersions->currentItem())
                                                 : -1;
    // Row -1 means that nothing is chosen. The text is then an invalid QVariant, shown as an empty
    // box.
    const bool chosen = row >= 0 && row < int(m_versions.size());
    const QVariant text = chosen ? m_versions[std::size_t(row)].text : QVariant();
    m_txtVersion->setText(text.isValid() ? text.toString() : QString());
    // The note as it stands has nothing to come back to.
    const QVariant current = m_source.current ? m_source.current() : QVariant();
    // Null and "" look alike to the reader, so putting one in place of the other is not offered,
    // even if sameNote() tells them apart.
    m_cmdRestore->setEnabled(chosen && !sameNote(text, current)
                             && !(text.toString().isEmpty() && current.toString().isEmpty()));
}

void NoteHistoryWindow::restoreChosen()
{
    QTreeWidgetItem *item = m_lstVersions->currentItem();
    const int row = item ? m_lstVersions->indexOfTopLevelItem(item) : -1;
    if (row < 0 || row >= int(m_versions.size()) || !m_source.restore)
        return;
    // The current note is asked for at the moment of the restore, so the callback is given the
    // text it is about to replace.
    const QVariant current = m_source.current ? m_source.current() : QVariant();
    BusyPointer busy(m_room.ui);
    // A failure returns before the reload, so the list and the choice stay as they were.
    if (const StoreResult restored = m_source.restore(current, m_versions[std::size_t(row)].text); !restored) {
        m_room.ui.warn(restored.message());
        return;
    }
    // The versions are read again after the write, and the first row, the newest, becomes the
    // chosen one.
    reload();
}
