#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One row of tblMain as the file holds it: an SQL NULL reads as an invalid QVariant, so a test can
// tell a missing numeral or note from an empty one.
struct BookRow
{
    qint64 id = 0;
    QVariant roman;
    qint64 page = 0;
    QVariant body;
    QVariant note;
};

// Reads every row in ID order, opening the file read-only. On failure returns no rows and says why.
QList<BookRow> readBookRows(const QString &path, QString *error);

// The CREATE statement SQLite kept for tblMain, or a null string when there is none.
QString storedTableSql(const QString &path);
