#pragma once

#include "base/colouredrun.h"

#include <QPlainTextEdit>
#include <QString>
#include <vector>

class QTextDocument;

// A multi-line text box that speaks in the book's own terms: its text uses CR LF line ends, and
// selection start and length count each CR LF as two characters, as stored texts and exported files do.
// Qt's document keeps one character per line break; the conversion lives here and nowhere else.
class TextBox : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextBox)

public:
    explicit TextBox(QWidget *parent = nullptr);

    void setText(const QString &crlfText);
    QString text() const;

    // A document of its own for `crlfText`, to be shown with showDocument(): each keeps its own undo.
    static QTextDocument *newDocument(const QString &crlfText, QObject *parent);
    // Shows `document` in place of the one shown, undo and all; the document stays its owner's.
    void showDocument(QTextDocument *document);
    // Makes the text shown `crlfText` as one edit the reader can undo, unlike setText.
    void replaceText(const QString &crlfText);

    // Gives `runs` (at offsets of the CR LF text) their back colours as the text's own format, so that a
    // screen reader's text attributes tell them; every other character has none. Not an edit the reader
    // can undo.
    void markBackgrounds(const std::vector<ColouredRun> &runs);
    // This box's back and text colours, 0xRRGGBB, as a run painted on it is blended with.
    quint32 backRgb() const;
    quint32 textRgb() const;

    int selStart() const;
    int selLength() const;
    void setSelection(int start, int length);
    void setSelLength(int length); // keeps the start, as a text box's SelLength does

    // Offsets between the CR LF text and the document, exposed for the tests of the conversion.
    static int toDocumentPosition(const QString &crlfText, int offset);
    static int toTextOffset(const QString &crlfText, int position);

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    void chooseWrapFor(const QString &incoming);
    void replaceWhole(const QString &documentText);
    void layOutInSight();

    QString m_text; // the CR LF form of what the document shows, kept in step with every change
};
