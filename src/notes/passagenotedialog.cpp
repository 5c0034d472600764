/*
 * A modest dialog for writing or changing the note on one passage, with the passage quoted above
 * the edit box. The dialog stores nothing itself: OK hands the text to the save callback given at
 * construction, and a failure goes to the tell callback while the dialog stays open. Cancel closes
 * it without calling save.
 */
#include "notes/passagenotedialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int shownQuoteLength = 600;

} // namespace

PassageNoteDialog::PassageNoteDialog(const QString &quote, const QVariant &note, Save save, Tell tell, QWidget *parent)
    : QDialog(parent), m_save(std::move(save)), m_tell(std::move(tell)), m_quote(new QLabel(this)),
      m_noteBox(new QPlainTextEdit(this)), m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("frmPassageNote"));
    setWindowTitle(tr("Note on This Passage"));
    auto *layout = new QVBoxLayout(this);

    auto *quoteCaption = new QLabel(tr("Passage:"), this);
    quoteCaption->setObjectName(QStringLiteral("lblPassage"));
    layout->addWidget(quoteCaption);
    m_quote->setObjectName(QStringLiteral("lblQuote"));
    // Plain text keeps a passage holding characters such as < or & from being read as markup.
    m_quote->setTextFormat(Qt::PlainText);
    m_quote->setWordWrap(true);
    m_quote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_quote->setText(shownQuote(quote));
    m_quote->setAccessibleName(tr("Passage"));
    layout->addWidget(m_quote);

    auto *noteCaption = new QLabel(tr("&Your note on it:"), this);
    noteCaption->setObjectName(QStringLiteral("lblPassageNote"));
    noteCaption->setBuddy(m_noteBox);
    layout->addWidget(noteCaption);
    m_noteBox->setObjectName(QStringLiteral("txtPassageNote"));
    m_noteBox->setAccessibleName(tr("Your note on this passage"));
    m_noteBox->setTabChangesFocus(true);
    m_noteBox->setPlainText(note.toString());
    m_noteBox->moveCursor(QTextCursor::End);
    layout->addWidget(m_noteBox, 1);

    m_buttons->setObjectName(QStringLiteral("cmdPassageNote"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &PassageNoteDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &PassageNoteDialog::reject);
    layout->addWidget(m_buttons);
    resize(460, 320);
    m_noteBox->setFocus();
}

PassageNoteDialog::~PassageNoteDialog() = default;

QPushButton *PassageNoteDialog::addHistory(std::function<void()> show)
{
    QPushButton *history = m_buttons->addButton(tr("&History..."), QDialogButtonBox::ActionRole);
    history->setObjectName(QStringLiteral("cmdPassageHistory"));
    // Without this, the button would take over as default from OK when focused, and Enter would
    // press it.
    history->setAutoDefault(false);
    connect(history, &QPushButton::clicked, this, std::move(show));
    return history;
}

// Replaces whatever is typed in the box, unsaved edits included; nothing is stored until OK.
void PassageNoteDialog::showNote(const QVariant &note)
{
    m_noteBox->setPlainText(note.toString());
    m_noteBox->moveCursor(QTextCursor::End);
    m_noteBox->setFocus();
}

// Shortens the label's text only. A quote of 600 characters is shown whole; one of 1000 becomes
// its first 300, the ellipsis with its spaces, and its last 300, 603 in all.
QString PassageNoteDialog::shownQuote(const QString &quote)
{
    if (quote.size() <= shownQuoteLength)
        return quote;
    const int half = shownQuoteLength / 2;
    return quote.left(half) + QStringLiteral(" … ") + quote.right(half);
}

void PassageNoteDialog::accept()
{
    const QString text = m_noteBox->toPlainText();
    // A note of nothing but white space is saved as a null QVariant; other text keeps its leading
    // and trailing blanks.
    const QVariant note = text.trimmed().isEmpty() ? QVariant() : QVariant(text);
    if (StoreResult saved = m_save(note); !saved) {
        m_tell(saved.message());
        m_noteBox->setFocus();
        // Returning before QDialog::accept keeps the typed text on screen for another try.
        return;
    }
    QDialog::accept();
}
