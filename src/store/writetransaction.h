#pragma once

#include "bookstamp.h"
#include "base/storeresult.h"

#include <QString>

struct sqlite3;

// Every write the store makes to a book: one transaction, taken in turn with the program's other
// writers (first come, first served, so a note save waits for at most the one chunk of an index build
// that holds the book, never for the chunks queued after it), and carrying the book's "checked and
// sound" record forward when nothing but this write changed the file (CheckedBooks).
class WriteTransaction
{
public:
    // A wait for the turn longer than `turnWaitMs` (-1: as long as it takes) fails as a busy book does.
    explicit WriteTransaction(sqlite3 *db, int turnWaitMs = -1);
    ~WriteTransaction(); // rolls back what was not committed and gives up the turn
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // Waits for the turn, then BEGIN IMMEDIATE: no other writer of any program can come in between.
    StoreResult begin();
    StoreResult commit();
    void rollback();

private:
    void giveUpTurn();
    void vouch(bool committed);

    sqlite3 *m_db;
    int m_turnWaitMs;
    QString m_path; // canonical, for the record
    BookStamp m_before;
    bool m_hasTurn = false;
    bool m_open = false;
};
