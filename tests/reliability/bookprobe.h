#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

// Looks into a book file through a connection of its own, the way a reader's next start would.
namespace BookProbe {

// "ok" for a sound file, otherwise what PRAGMA integrity_check (or the open) says.
QString integrity(const QString &path);
// ID -> note of every row, Null notes as invalid QVariants; empty when the file cannot be read.
QMap<qint64, QVariant> notes(const QString &path);
// Every row and the schema as one text, to show that nothing but a note ever changed.
QString contents(const QString &path);
// Every row of tblMain as one text, with the kind of each page.
QString rows(const QString &path);
QByteArray bytes(const QString &path);

} // namespace BookProbe
