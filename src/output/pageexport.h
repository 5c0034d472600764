#pragma once

#include <QString>

// The text file of one screen page: the caption as its heading, the page, and the reader's note.
namespace PageExport {

// The file's whole text, CR LF line ends. A note of one character or less (the blank an emptied note
// pane is given) counts as no note.
QString fileText(const QString &caption, const QString &pageText, const QString &note);

} // namespace PageExport
