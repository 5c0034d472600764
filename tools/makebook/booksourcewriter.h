#pragma once

#include "booksource.h"
#include "base/storeresult.h"

#include <QByteArray>
#include <QList>

// Writes a book back as a book source (UTF-8, LF line ends) that BookSource::parse reads to exactly the same
// sections, notes included. What is written is read back before it is given out, so a book the format cannot
// hold (a line break other than CR LF, a page that goes back) is refused with the section's ID, never changed.
class BookSourceWriter
{
public:
    // A title, when given, is written as the source's '== title' line.
    static StoreResult write(const QList<SourceSection> &sections, QByteArray *text, const QString &title = {});
};
