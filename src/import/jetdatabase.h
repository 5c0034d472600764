#pragma once

#include "base/storeresult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <memory>
#include <vector>

// A Microsoft Access (Jet or ACE) database, opened through libmdb for reading only. Names match without regard
// to letter case, as in Access. Every value arrives whole: a text that fills the read buffer is read again with a
// larger one, never cut. A Null stays apart from an empty text, and text is decoded here, whatever converters the
// environment would have chosen for libmdb. Failures are clauses ("it has no table X") that callers put into
// their own sentence.
class JetDatabase
{
public:
    enum class ColumnKind { WholeNumber, Text, Other };

    struct Column
    {
        QString name;
        ColumnKind kind = ColumnKind::Other;
        QString typeName; // as Access names it: "Integer", "Memo", "Date/Time"
    };

    struct Table
    {
        qint64 declaredRows = 0;        // the count held in the table's own definition
        std::vector<QVariantList> rows; // in the order the file keeps them
    };

    // The first read buffer for one value. Most books never need more; a longer memo grows it fourfold at a
    // time, up to the largest.
    static constexpr std::size_t defaultReadSize = 64 * 1024;
    static constexpr std::size_t largestReadSize = 16 * 1024 * 1024;

    JetDatabase();
    ~JetDatabase();
    JetDatabase(const JetDatabase &) = delete;
    JetDatabase &operator=(const JetDatabase &) = delete;

    StoreResult open(const QString &path);
    bool isOpen() const { return m_state != nullptr; }
    // The Windows code page of a Jet 3 file's text; 0 for the Unicode formats.
    int codePage() const;

    // The tables of the file's owner, without Access's own system tables, in the file's order.
    QStringList userTables() const;
    // The name as the file spells it, or a null string when the file has no such table.
    QString tableNamed(const QString &name) const;

    StoreResult columns(const QString &table, QList<Column> *columns);
    // The values of the named columns, in that order, for every row: Null as an invalid QVariant, whole
    // numbers as qint64, everything else as text.
    StoreResult readTable(const QString &table, const QStringList &columnNames, Table *result);

    // Where the read buffer starts; tests start it small to show that long values still arrive whole.
    void setReadSize(std::size_t bytes);

private:
    struct State;

    StoreResult readOnce(const QString &table, const QStringList &columnNames, std::size_t readSize,
                         Table *result, bool *mayBeCut);

    std::unique_ptr<State> m_state;
    std::size_t m_readSize = defaultReadSize;
};
