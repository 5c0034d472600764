#include "notes/noteswindow.h"

#include "common/centerform.h"
#include "common/twips.h"
#include "common/ui.h"
#include "notes/notesfile.h"
#include "notes/notesmarkdown.h"
#include "reading/readingsession.h"
#include "store/booklocator.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { SectionColumn, PageColumn, NoteColumn };

constexpr int idRole = Qt::UserRole;

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Enter belongs to the list and the filter: it goes to a section, it never presses a button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

NotesWindow::NotesWindow(const RoomContext &room, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      m_room(room)
{
    setObjectName(QStringLiteral("frmAllNotes"));
    setWindowTitle(QStringLiteral("All Notes"));
    setModal(false);
    buildControls();

    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    resize(Twips::toPixels(8400, dpi), Twips::toPixels(6000, dpi));
    CenterForm(*this);

    connect(m_txtFilter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_list.setFilter(text);
        fill();
    });
    connect(m_txtFilter, &QLineEdit::returnPressed, this, &NotesWindow::jumpToCurrent);
    connect(m_lstNotes, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        jumpTo(item->data(SectionColumn, idRole).toLongLong());
    });
    connect(m_cmdExport, &QPushButton::clicked, this, &NotesWindow::exportNotes);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(&m_room.reading, &ReadingSession::pageChanged, this, &NotesWindow::showQueryState);
    showQueryState();
}

NotesWindow::~NotesWindow() = default;

void NotesWindow::buildControls()
{
    m_lblFilter = new QLabel(QStringLiteral("&Filter:"), this);
    m_lblFilter->setObjectName(QStringLiteral("lblFilter"));
    m_txtFilter = new QLineEdit(this);
    m_txtFilter->setObjectName(QStringLiteral("txtFilter"));
    m_txtFilter->setAccessibleName(QStringLiteral("Filter"));
    m_txtFilter->setAccessibleDescription(QStringLiteral("Only the notes that hold this text are listed"));
    m_txtFilter->setClearButtonEnabled(true);
    m_lblFilter->setBuddy(m_txtFilter);
    m_txtFilter->installEventFilter(this);

    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    m_lblQuery = new QLabel(QStringLiteral("A query is shown in the main window; all your notes are listed here all the "
                                           "same."),
                            this);
    m_lblQuery->setObjectName(QStringLiteral("lblQuery"));
    m_lblQuery->setWordWrap(true);

    m_lstNotes = new QTreeWidget(this);
    m_lstNotes->setObjectName(QStringLiteral("lstNotes"));
    m_lstNotes->setAccessibleName(QStringLiteral("Your notes"));
    m_lstNotes->setColumnCount(3);
    m_lstNotes->setHeaderLabels({QStringLiteral("Section"), QStringLiteral("Page"), QStringLiteral("Note")});
    m_lstNotes->setRootIsDecorated(false);
    m_lstNotes->setUniformRowHeights(true);
    m_lstNotes->setAllColumnsShowFocus(true);
    m_lstNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstNotes->header()->setStretchLastSection(true);
    m_lstNotes->header()->setSectionsMovable(false);
    m_lstNotes->installEventFilter(this);
    m_lblCount->setBuddy(m_lstNotes);

    m_cmdExport = button(QStringLiteral("&Export..."), "cmdExport", this);
    m_cmdClose = button(QStringLiteral("&Close"), "cmdClose", this);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_lblFilter);
    filterRow->addWidget(m_txtFilter, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdExport);
    buttons->addWidget(m_cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_lblCount);
    layout->addWidget(m_lblQuery);
    layout->addWidget(m_lstNotes, 1);
    layout->addLayout(buttons);

    setTabOrder(m_txtFilter, m_lstNotes);
    setTabOrder(m_lstNotes, m_cmdExport);
    setTabOrder(m_cmdExport, m_cmdClose);
    m_txtFilter->setFocus();
}

void NotesWindow::reload()
{
    std::vector<NoteRecord> notes;
    if (const StoreResult read = BookNotes::readAll(m_room.reading.cursor().connection(), notes, true); !read)
        tellReadFailure(read.message());
    m_list.setNotes(std::move(notes));
    fill();
}

void NotesWindow::noteSaved(qint64 sectionId)
{
    std::optional<NoteRecord> record;
    if (const StoreResult read = BookNotes::readOne(m_room.reading.cursor().connection(), sectionId, record); !read) {
        tellReadFailure(read.message());
        return;
    }
    m_list.update(sectionId, record);
    fill();
}

// A list that cannot be read is said once, not at every save while the reader types.
void NotesWindow::tellReadFailure(const QString &message)
{
    if (m_readFailureTold)
        return;
    m_readFailureTold = true;
    m_room.ui.warn(message);
}

void NotesWindow::fill()
{
    const QTreeWidgetItem *current = m_lstNotes->currentItem();
    const qint64 kept = current ? current->data(SectionColumn, idRole).toLongLong() : -1;
    // A note saved while the reader looks further down the list leaves the list where it was.
    const int scrolled = m_lstNotes->verticalScrollBar()->value();
    m_lstNotes->clear();
    QList<QTreeWidgetItem *> items;
    QTreeWidgetItem *again = nullptr;
    for (const NoteRecord &record : m_list.shown()) {
        auto *item = new QTreeWidgetItem({NotesMarkdown::numeralOf(record.roman), QString::number(record.page),
                                          NotesList::firstLine(record.note.toString())});
        item->setData(SectionColumn, idRole, QVariant::fromValue(record.id));
        item->setTextAlignment(PageColumn, Qt::AlignRight | Qt::AlignVCenter);
        if (record.id == kept)
            again = item;
        items.append(item);
    }
    m_lstNotes->addTopLevelItems(items);
    if (again)
        m_lstNotes->setCurrentItem(again);
    m_lstNotes->verticalScrollBar()->setValue(scrolled);
    m_lblCount->setText(m_list.countLine());
}

void NotesWindow::showQueryState()
{
    m_lblQuery->setVisible(m_room.reading.isQueryActive());
}

QList<qint64> NotesWindow::shownIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_lstNotes->topLevelItemCount(); ++i)
        ids << m_lstNotes->topLevelItem(i)->data(SectionColumn, idRole).toLongLong();
    return ids;
}

// From the filter, Enter takes the row chosen in the list, or the first row when none is.
void NotesWindow::jumpToCurrent()
{
    QTreeWidgetItem *item = m_lstNotes->currentItem();
    if (!item)
        item = m_lstNotes->topLevelItem(0);
    if (item)
        jumpTo(item->data(SectionColumn, idRole).toLongLong());
}

void NotesWindow::jumpTo(qint64 sectionId)
{
    ReadingSession &reading = m_room.reading;
    const std::vector<qint64> &shown = reading.cursor().ids();
    if (reading.isQueryActive() && !std::binary_search(shown.begin(), shown.end(), sectionId)) {
        const auto note = std::find_if(m_list.all().begin(), m_list.all().end(),
                                       [sectionId](const NoteRecord &record) { return record.id == sectionId; });
        const QString section = note != m_list.all().end() ? NotesMarkdown::headingOf(*note)
                                                           : QStringLiteral("This section");
        m_room.ui.inform(QStringLiteral("%1 is not among the sections the query shows. Choose UnQuery to see the "
                                        "whole book again, then go to it from here.")
                             .arg(section));
        return;
    }
    // The page is drawn again at the section, as a bookmark draws it.
    reading.goTo(sectionId, ReadingSession::Moved::ByReader, MoveNotice::missingSaid());
}

void NotesWindow::exportNotes()
{
    UiServices &ui = m_room.ui;
    // The note being typed goes into the book first, so the file holds it as it stands; if it cannot be
    // saved the main window has said so, and nothing is exported without it.
    if (!m_room.reading.saveNote())
        return;
    const std::vector<NoteRecord> notes = m_list.shown();
    if (notes.empty()) {
        ui.inform(m_list.isFiltered() ? QStringLiteral("No note holds the text of the filter, so there is nothing to "
                                                       "export.")
                                      : QStringLiteral("There are no notes in the book to export yet."));
        return;
    }
    SaveFileRequest request;
    request.title = QStringLiteral("Export your notes");
    request.filter = QStringLiteral("Markdown (*.md);;Plain Text (*.txt)");
    request.folder = QDir::homePath();
    request.fileName = m_exportName.isEmpty() ? QDir::home().filePath(QStringLiteral("notes.md")) : m_exportName;
    QString path = ui.askSaveFileName(request);
    if (path.isEmpty())
        return;
    // Markdown is the form a name without an extension gets; only .txt makes plain text.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".md");
    m_exportName = path;
    if (FileExists(path) && !ui.ask(QStringLiteral("File Exists. Overwrite it?")))
        return;
    const bool plain = QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
    const QString title = NotesMarkdown::bookTitle();
    const QByteArray bytes = plain ? NotesMarkdown::plainText(title, notes) : NotesMarkdown::markdown(title, notes);
    BusyPointer busy(ui);
    if (const StoreResult written = NotesFile::write(path, bytes); !written)
        ui.warn(written.message());
}

void NotesWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window's frame is known only once it is shown; the first showing centres it again with it.
    if (!m_placed) {
        m_placed = true;
        CenterForm(*this);
    }
}

bool NotesWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_lstNotes && enter) {
        jumpToCurrent();
        return true;
    }
    // Down from the filter goes on into the list, as it does in a search box.
    if (watched == m_txtFilter && key->key() == Qt::Key_Down && m_lstNotes->topLevelItemCount() > 0) {
        if (!m_lstNotes->currentItem())
            m_lstNotes->setCurrentItem(m_lstNotes->topLevelItem(0));
        m_lstNotes->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
