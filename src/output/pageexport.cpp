/*
 * Joins caption, blank line, page and optional note; line ends already inside page or note pass
 * through unchanged.
 */
#include "output/pageexport.h"

namespace PageExport {

QString fileText(const QString &caption, const QString &pageText, const QString &note)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = caption + crlf + crlf + pageText + crlf;
    if (note.size() > 1)
        text += QStringLiteral("Your Note:") + crlf + note;
    return text + crlf;
}

} // namespace PageExport
