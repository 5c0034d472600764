#include "common/textbox.h"

#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString toDocumentText(const QString &crlfText)
{
    QString plain = crlfText;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return plain;
}

QString toCrlfText(const QString &documentText)
{
    QString text = documentText;
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

// Longer than any word of a real text; a run this long is a paste of something that is not prose.
constexpr qsizetype longestWord = 1000;

bool hasRunWithoutBreak(const QString &text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > longestWord)
            return true;
    }
    return false;
}

} // namespace

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent)
{
    // Tab moves on to the next control, as in the other boxes of the window; otherwise a keyboard user
    // who enters the note pane could never leave it.
    setTabChangesFocus(true);
    // A lone CR in a stored text would otherwise be shown as a line break and miscount offsets.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { m_text = toCrlfText(toPlainText()); });
}

void TextBox::setText(const QString &crlfText)
{
    // The old text is relaid at every change of mode, so the mode that is cheap for it goes first.
    const bool anywhere = hasRunWithoutBreak(crlfText);
    if (anywhere)
        chooseWrapFor(crlfText);
    replaceWhole(toDocumentText(crlfText));
    if (!anywhere)
        chooseWrapFor(crlfText);
    m_text = toCrlfText(toPlainText());
    layOutInSight();
}

// Qt lays a block out when it is first painted, and each block laid out sets the scroll bar's range
// again: done in the window's paint, that has the scroll bar and what lies under it painted once more.
void TextBox::layOutInSight()
{
    if (!isVisible())
        return; // laid out again at the size it is shown at
    // As the paint does, down to the first block below the pane.
    const qreal bottom = viewport()->rect().bottom();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(contentOffset()).top() > bottom)
            break;
    }
}

// The new text in place of the old in one edit, laid out once as the edit ends, the caret at the start
// and the pane at the top, as setPlainText leaves them. setPlainText lays the text in sight out twice (it
// selects the whole text inside its edit, which lays out the first block and, through the scroll bars,
// every block in sight); and a caret at the place of the insertion would be carried to the end of it,
// and the pane laid out down to there to show it. So the caret is put at the start first, the new text
// goes in after the old one, and the old one is then taken away in front of the caret.
void TextBox::replaceWhole(const QString &documentText)
{
    QTextDocument *shown = QPlainTextEdit::document();
    const int oldEnd = shown->characterCount() - 1;
    if (oldEnd <= 0 || documentText.isEmpty()) {
        setPlainText(documentText);
        return;
    }
    const QTextCharFormat format = textCursor().charFormat(); // as setPlainText gives the new text
    setTextCursor(QTextCursor(shown));
    const bool undo = shown->isUndoRedoEnabled();
    shown->setUndoRedoEnabled(false); // a new text has no history, as with setPlainText
    QTextCursor edit(shown);
    edit.beginEditBlock();
    edit.movePosition(QTextCursor::End);
    edit.insertText(documentText, format);
    edit.setPosition(0);
    edit.setPosition(oldEnd, QTextCursor::KeepAnchor);
    edit.removeSelectedText();
    edit.endEditBlock();
    // Qt's plain layout sizes the scroll bars again only when the count of blocks changed.
    setCenterOnScroll(!centerOnScroll());
    setCenterOnScroll(!centerOnScroll());
    shown->setUndoRedoEnabled(undo);
    shown->setModified(false);
}

QTextDocument *TextBox::newDocument(const QString &crlfText, QObject *parent)
{
    auto *document = new QTextDocument(parent);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setPlainText(toDocumentText(crlfText));
    return document;
}

void TextBox::showDocument(QTextDocument *document)
{
    if (document == QPlainTextEdit::document())
        return;
    // The pane's font and the wrap its text wants go with it; the document keeps its undo.
    document->setDefaultFont(font());
    setDocument(document);
    m_text = toCrlfText(toPlainText());
    chooseWrapFor(m_text);
}

void TextBox::replaceText(const QString &crlfText)
{
    QTextCursor cursor(QPlainTextEdit::document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(toDocumentText(crlfText));
    cursor.endEditBlock();
    // Qt merges an insertion typed next into this one unless the document is unmodified; the reader's
    // typing must stay a step of its own, so undo never takes this text away with it.
    QPlainTextEdit::document()->setModified(false);
    m_text = toCrlfText(toPlainText());
}

QString TextBox::text() const
{
    return m_text;
}

int TextBox::toDocumentPosition(const QString &crlfText, int offset)
{
    offset = qBound(0, offset, static_cast<int>(crlfText.size()));
    int pairs = 0;
    for (int i = 0; i + 1 < offset; ++i) {
        if (crlfText.at(i) == QLatin1Char('\r') && crlfText.at(i + 1) == QLatin1Char('\n')) {
            ++pairs;
            ++i;
        }
    }
    return offset - pairs;
}

int TextBox::toTextOffset(const QString &crlfText, int position)
{
    int offset = 0;
    int seen = 0;
    while (offset < crlfText.size() && seen < position) {
        if (crlfText.at(offset) == QLatin1Char('\r') && offset + 1 < crlfText.size()
            && crlfText.at(offset + 1) == QLatin1Char('\n'))
            offset += 2;
        else
            ++offset;
        ++seen;
    }
    return offset;
}

int TextBox::selStart() const
{
    return toTextOffset(m_text, textCursor().selectionStart());
}

int TextBox::selLength() const
{
    const QTextCursor c = textCursor();
    return toTextOffset(m_text, c.selectionEnd()) - toTextOffset(m_text, c.selectionStart());
}

void TextBox::setSelection(int start, int length)
{
    start = qBound(0, start, static_cast<int>(m_text.size()));
    length = qBound(0, length, static_cast<int>(m_text.size()) - start);
    QTextCursor c(document());
    c.setPosition(toDocumentPosition(m_text, start));
    c.setPosition(toDocumentPosition(m_text, start + length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextBox::setSelLength(int length)
{
    setSelection(selStart(), length);
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        chooseWrapFor(toPlainText() + source->text());
    QPlainTextEdit::insertFromMimeData(source);
}

// Qt lays out a run with nowhere to break in quadratic time when it may only break between words (a
// megabyte pasted in holds the window for minutes), so a text holding such a run wraps anywhere.
void TextBox::chooseWrapFor(const QString &incoming)
{
    setWordWrapMode(hasRunWithoutBreak(incoming) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

quint32 TextBox::backRgb() const
{
    return palette().color(QPalette::Base).rgb() & 0xFFFFFFu;
}

quint32 TextBox::textRgb() const
{
    return palette().color(QPalette::Text).rgb() & 0xFFFFFFu;
}

void TextBox::markBackgrounds(const std::vector<ColouredRun> &runs)
{
    QTextCursor marking(document());
    marking.beginEditBlock();
    marking.select(QTextCursor::Document);
    marking.setCharFormat(QTextCharFormat());
    for (const ColouredRun &run : runs) {
        QTextCharFormat format;
        format.setBackground(QColor::fromRgb(QRgb(run.rgb)));
        marking.setPosition(toDocumentPosition(m_text, run.start));
        marking.setPosition(toDocumentPosition(m_text, run.start + run.length), QTextCursor::KeepAnchor);
        marking.mergeCharFormat(format);
    }
    marking.endEditBlock();
}
