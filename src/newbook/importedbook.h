#pragma once

#include "store/booksection.h"

#include <QString>
#include <QStringList>
#include <vector>

// A book read from another kind of file, ready to be written: its title (empty when the file names none),
// its sections in book order, and what the reader should be told about how it was made.
struct ImportedBook
{
    QString title;
    std::vector<BookSection> sections;
    QStringList notices;
};

#include "base/storeresult.h"

#include <functional>

// Told how far a read or a write has come (done of total steps); answers false to stop it.
using ImportProgress = std::function<bool(int done, int total)>;

// How a read or a write ended: done, failed with a message naming the file, or stopped when asked.
struct ImportOutcome
{
    StoreResult result;
    bool stopped = false;
    explicit operator bool() const { return result.ok() && !stopped; }
};
