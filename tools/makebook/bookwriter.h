#pragma once

#include "booksource.h"
#include "base/storeresult.h"

#include <QList>
#include <QString>

// Writes a book source's sections as a whole book file at once (NewBookFile), so a failure leaves the
// target as it was.
class BookWriter
{
public:
    static StoreResult write(const QString &path, const QList<SourceSection> &sections, const QString &title = {});
};
