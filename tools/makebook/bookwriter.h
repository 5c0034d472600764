#pragma once

#include "booksource.h"
#include "store/storeresult.h"

#include <QList>
#include <QString>

// Writes a whole book file at once. The rows go into a temporary file beside the target inside one
// transaction, and only a complete book is renamed over the target, so a failure leaves it as it was.
class BookWriter
{
public:
    static StoreResult write(const QString &path, const QList<SourceSection> &sections);
};
