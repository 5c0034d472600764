#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The texts the feast wizard composes: list lines, writings, the file of writings and its questions.
namespace FeastTexts {

inline constexpr int lineTextLength = 70;
inline constexpr const char *pageBreakMarker
    = "---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------";

// Removes blanks, and only blanks, from both ends, as the book's own trimming does.
QString trimBlanks(const QString &text);

// "Page: 12    In the beginning...": the page, four blanks, the first 70 characters of the trimmed body.
QString selectLine(const QVariant &page, const QVariant &body);

// One writing: the heading naming the community and the feast, the numeral and body, the book and page.
QString writing(const QString &community, const QString &feastText, const QVariant &roman, const QVariant &body,
                const QVariant &page);

// Every writing from element 1 on, each followed by an empty line, the marker line and an empty line.
QString fileText(const QStringList &feastWritings);

QString fewerFoundQuestion(int found, int requested);
QString doneMessage(const QString &path);

} // namespace FeastTexts
