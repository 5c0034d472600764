#include "findall/findallwindow.h"

#include "common/readershell.h"
#include "common/ui.h"
#include "findall/findalldelegate.h"
#include "findall/findallmodel.h"
#include "findall/findallsearch.h"
#include "reading/readingsession.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int progressSteps = 1000;

QString quoted(const QString &text)
{
    return QStringLiteral("\u00AB") + text + QStringLiteral("\u00BB");
}

} // namespace

FindAllWindow::FindAllWindow(const RoomContext &room, QWidget *parent)
    : QDialog(parent), m_room(room), m_model(new FindAllModel(this)), m_search(new FindAllSearch(this))
{
    setObjectName(QStringLiteral("frmFindAll"));
    setWindowTitle(tr("Find All"));
    setModal(false);
    buildControls();
    resize(720, 440);

    m_progressDelay.setSingleShot(true);
    m_progressDelay.setInterval(progressDelayMs);
    connect(&m_progressDelay, &QTimer::timeout, this, &FindAllWindow::showProgressIfStillSearching);
    connect(m_txtFindAll, &QLineEdit::textChanged, this, &FindAllWindow::search);
    connect(m_txtFindAll, &QLineEdit::returnPressed, this, &FindAllWindow::goToSelected);
    connect(m_chkWholeWords, &QCheckBox::toggled, this, &FindAllWindow::search);
    connect(m_lstFound, &QTreeView::activated, this, &FindAllWindow::goTo);
    connect(m_cmdGoTo, &QPushButton::clicked, this, &FindAllWindow::goToSelected);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(m_search, &FindAllSearch::found, this, [this](const QList<FindAllHit> &hits) {
        m_model->append(hits);
        onFound(m_model->rowCount());
    });
    connect(m_search, &FindAllSearch::progressed, this,
            [this](double share) { m_prgSearch->setValue(int(share * progressSteps)); });
    connect(m_search, &FindAllSearch::finished, this, &FindAllWindow::onFinished);
    connect(m_search, &FindAllSearch::failed, this, &FindAllWindow::onFailed);
    connect(&m_room.reading, &ReadingSession::pageChanged, this, &FindAllWindow::onPageChanged);
}

FindAllWindow::~FindAllWindow() = default;

void FindAllWindow::buildControls()
{
    auto *lookFor = new QLabel(tr("&Look for:"), this);
    m_txtFindAll = new QLineEdit(this);
    m_txtFindAll->setObjectName(QStringLiteral("txtFindAll"));
    m_txtFindAll->setAccessibleName(tr("Text to look for"));
    lookFor->setBuddy(m_txtFindAll);
    m_chkWholeWords = new QCheckBox(tr("&Whole words only"), this);
    m_chkWholeWords->setObjectName(QStringLiteral("chkWholeWords"));

    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(QStringLiteral("lblFindAllCount"));
    m_prgSearch = new QProgressBar(this);
    m_prgSearch->setObjectName(QStringLiteral("prgFindAll"));
    m_prgSearch->setAccessibleName(tr("How far the search has come"));
    m_prgSearch->setRange(0, progressSteps);
    m_prgSearch->setTextVisible(false);
    m_prgSearch->setMaximumHeight(m_lblCount->sizeHint().height());
    m_prgSearch->hide();

    m_lstFound = new QTreeView(this);
    m_lstFound->setObjectName(QStringLiteral("lstFindAll"));
    m_lstFound->setAccessibleName(tr("Sections found"));
    m_lstFound->setModel(m_model);
    m_lstFound->setItemDelegate(new FindAllDelegate(m_lstFound));
    m_lstFound->setRootIsDecorated(false);
    m_lstFound->setUniformRowHeights(true); // thousands of lines are laid out without measuring each
    m_lstFound->setAllColumnsShowFocus(true);
    m_lstFound->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lstFound->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lstFound->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lstFound->setAlternatingRowColors(true);
    m_lstFound->header()->setStretchLastSection(true);
    m_lstFound->header()->setSectionsMovable(false);
    m_lstFound->setColumnWidth(FindAllModel::SectionColumn, 90);
    m_lstFound->setColumnWidth(FindAllModel::PageColumn, 60);
    m_lblCount->setBuddy(m_lstFound);

    m_cmdGoTo = new QPushButton(tr("&Go to"), this);
    m_cmdGoTo->setObjectName(QStringLiteral("cmdGoTo"));
    m_cmdClose = new QPushButton(tr("&Close"), this);
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *top = new QHBoxLayout;
    top->addWidget(lookFor);
    top->addWidget(m_txtFindAll, 1);
    top->addWidget(m_chkWholeWords);
    auto *status = new QHBoxLayout;
    status->addWidget(m_lblCount, 1);
    status->addWidget(m_prgSearch, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdGoTo);
    buttons->addWidget(m_cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(status);
    layout->addWidget(m_lstFound, 1);
    layout->addLayout(buttons);

    setTabOrder(m_txtFindAll, m_chkWholeWords);
    setTabOrder(m_chkWholeWords, m_lstFound);
    setTabOrder(m_lstFound, m_cmdGoTo);
    setTabOrder(m_cmdGoTo, m_cmdClose);
}

void FindAllWindow::prefill(const FindRequest &request)
{
    m_prefilling = true;
    const QString text = FindText::stripBlanks(request.text);
    if (!text.isEmpty())
        m_txtFindAll->setText(text);
    m_chkWholeWords->setChecked(request.wholeWord);
    m_prefilling = false;
    search();
    m_txtFindAll->selectAll();
}

bool FindAllWindow::isSearching() const
{
    return m_search->isRunning();
}

QString FindAllWindow::countText(int count, const QString &text, bool inQuery, bool finished)
{
    if (!finished && count == 0)
        return inQuery ? tr("Looking for %1 in the sections of your query\u2026").arg(quoted(text))
                       : tr("Looking for %1\u2026").arg(quoted(text));
    if (count == 0)
        return inQuery ? tr("No sections of your query contain %1.").arg(quoted(text))
                       : tr("No sections contain %1.").arg(quoted(text));
    QString line = count == 1 ? tr("1 section") : tr("%1 sections").arg(count);
    if (inQuery)
        line += tr(" of your query");
    if (!finished)
        line += tr(" so far\u2026");
    return line;
}

void FindAllWindow::search()
{
    if (m_prefilling)
        return;
    m_search->stop();
    m_model->clear();
    m_progressDelay.stop();
    m_prgSearch->hide();
    m_prgSearch->setValue(0);
    m_cmdGoTo->setEnabled(false);
    ReadingSession &reading = m_room.reading;
    m_searchedSource = reading.recordSource();
    m_searchedInQuery = !reading.isWholeBook();
    m_searchedText = FindText::stripBlanks(m_txtFindAll->text());
    if (m_searchedText.isEmpty()) {
        m_lblCount->setText(m_searchedInQuery ? tr("Type the text to look for in the sections of your query.")
                                              : tr("Type the text to look for."));
        return;
    }
    // The find's own pattern: the text anywhere, with blanks around it for whole words.
    m_searchedFind = FindText(m_searchedText, m_chkWholeWords->isChecked());
    if (const QString error = m_searchedFind.patternError(); !error.isEmpty()) {
        m_lblCount->setText(tr("Lumivane cannot look for %1: %2 To look for a [ itself, write [[].")
                                .arg(quoted(m_searchedText), error));
        return;
    }
    m_lblCount->setText(countText(0, m_searchedText, m_searchedInQuery, false));
    m_search->start({reading.bookPath(), m_searchedSource, m_searchedFind.pattern()});
    m_progressDelay.start();
}

void FindAllWindow::onFound(int total)
{
    m_lblCount->setText(countText(total, m_searchedText, m_searchedInQuery, false));
    if (!m_lstFound->currentIndex().isValid())
        m_lstFound->setCurrentIndex(m_model->index(0, 0));
    m_cmdGoTo->setEnabled(true);
}

void FindAllWindow::onFinished(int count)
{
    m_progressDelay.stop();
    m_prgSearch->hide();
    m_lblCount->setText(countText(count, m_searchedText, m_searchedInQuery, true));
    emit searchFinished(count);
}

void FindAllWindow::onFailed(const QString &message)
{
    m_progressDelay.stop();
    m_prgSearch->hide();
    m_lblCount->setText(tr("Lumivane could not look through the book: %1").arg(message));
}

void FindAllWindow::showProgressIfStillSearching()
{
    if (m_search->isRunning())
        m_prgSearch->show();
}

// The list belongs to the sections shown: a query, UnQuery or a query shown as the whole book again
// makes it stale, so it is found again.
void FindAllWindow::onPageChanged()
{
    if (isVisible() && m_room.reading.recordSource() != m_searchedSource)
        search();
}

void FindAllWindow::goToSelected()
{
    QModelIndex current = m_lstFound->currentIndex();
    if (!current.isValid())
        current = m_model->index(0, 0);
    goTo(current);
}

void FindAllWindow::goTo(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const FindAllHit hit = m_model->hit(index.row());
    ReadingSession &reading = m_room.reading;
    // The section begins the page, and the session marks the match in it as the find's hit.
    const QString section = hit.numeral.isEmpty() ? QString::number(hit.id) : hit.numeral;
    reading.goToMatch(hit.id, m_searchedFind,
                      MoveNotice::saying(tr("Lumivane could not show section %1:\r\n\r\n").arg(section),
                                         MoveNotice::Tone::Information));
}

void FindAllWindow::hideEvent(QHideEvent *event)
{
    // Closing ends the search; the next opening looks again.
    m_search->stop();
    m_progressDelay.stop();
    m_prgSearch->hide();
    QDialog::hideEvent(event);
}
