#pragma once

#include <QString>
#include <QtGlobal>

// How the reader wants the book shown. Colours are 0x00BBGGRR values (red in the low byte); the flags
// hold -1 when set and 0 when not, and any non-zero value counts as set.
struct DisplaySettings
{
    QString FontName = QStringLiteral("Times New Roman");
    qint16 FontSize = 12;
    qint16 FontBold = 0;
    qint16 FontItalic = 0;
    qint16 ParagraphsPerPage = 3;
    qint32 ForeColor = 16777215; // white
    qint32 BackColor = 16711680; // blue
    qint16 NoteHeight = 500;
    bool ViewNote = true;

    friend bool operator==(const DisplaySettings &, const DisplaySettings &) = default;
};
