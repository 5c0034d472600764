#include "historybench.h"

#include "median.h"
#include "store/bookconnection.h"
#include "store/notehistory.h"
#include "store/sqlstatement.h"
#include "store/textindex.h"
#include "store/writetransaction.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

double milliseconds(const std::function<void()> &action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The store's note save with the one step history added taken out: what a save cost before.
bool saveWithoutVersion(BookConnection &book, qint64 id, const QString &text)
{
    sqlite3 *db = book.handle();
    WriteTransaction transaction(db);
    if (!transaction.begin())
        return false;
    {
        SqlStatement read(db, QStringLiteral("SELECT note FROM tblMain WHERE ID = ?"));
        read.bind(1, QVariant::fromValue(id));
        if (read.step() != SQLITE_ROW)
            return false;
    }
    const TextIndex::State index = TextIndex::state(db);
    {
        SqlStatement statement(db, QStringLiteral("UPDATE tblMain SET note = ? WHERE ID = ?"));
        statement.bindAll({text, QVariant::fromValue(id)});
        if (statement.step() != SQLITE_DONE)
            return false;
    }
    TextIndex::noteWritten(db, id, text, index);
    return bool(transaction.commit());
}

QVariant storedNote(BookConnection &book, qint64 id)
{
    SqlStatement read(book.handle(), QStringLiteral("SELECT note FROM tblMain WHERE ID = ?"));
    read.bind(1, QVariant::fromValue(id));
    return read.step() == SQLITE_ROW ? read.columnValue(0) : QVariant();
}

} // namespace

std::vector<SectionListFigure> measureNoteHistory(const QString &work, const QString &bookPath, const QString &book,
                                                  int runs)
{
    std::vector<SectionListFigure> figures;
    const QString copy = work + QStringLiteral("/history-bench.mdb");
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-journal"));
    if (!QFile::copy(bookPath, copy)) {
        std::fprintf(stderr, "the book %s could not be copied\n", qPrintable(bookPath));
        return figures;
    }
    BookConnection connection;
    if (!connection.open(copy)) {
        std::fprintf(stderr, "the copy %s could not be opened\n", qPrintable(copy));
        return figures;
    }
    // Two sections from the middle of the book: one for the saves with history, one for those without.
    qint64 id = 0;
    qint64 other = 0;
    {
        SqlStatement middle(connection.handle(), QStringLiteral("SELECT ID FROM tblMain ORDER BY ID LIMIT 2 OFFSET "
                                                                "(SELECT count(*) / 2 FROM tblMain)"));
        if (middle.step() == SQLITE_ROW)
            id = middle.columnInt64(0);
        if (middle.step() == SQLITE_ROW)
            other = middle.columnInt64(0);
    }
    if (other == 0) {
        std::fprintf(stderr, "the book %s has too few sections\n", qPrintable(bookPath));
        return figures;
    }
    QDateTime clock(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
    NoteHistory::setClock([&clock] { return clock; });
    const QString base = QStringLiteral("A note of a few lines, as a reader writes one while studying this section: "
                                        "what it says, where else it is said, and a question to come back to.");
    int k = 0;
    const auto save = [&](const QString &text) {
        NoteWrite outcome;
        const QVariant before = storedNote(connection, id);
        return bool(connection.writeNote(id, text, before, QDate::currentDate(), outcome, VersionCause::Typed));
    };
    // The first write checks the new copy whole and makes the versions table: neither is a save's cost.
    save(base);

    // Many saves, as a durable commit each varies with the disk: the two kinds in turn, so both see it alike.
    const int saves = std::max(runs, 1) * 9 + 2;
    std::vector<double> newVersion, sameSitting, without, keepAlone;
    bool failed = false;
    for (int i = 0; i < saves && !failed; ++i) {
        clock = clock.addSecs(11 * 60); // a new sitting: the version row is added
        const QString fresh = base + QStringLiteral(" Sitting %1.").arg(++k);
        newVersion.push_back(milliseconds([&] { failed |= !save(fresh); }));
        clock = clock.addSecs(2); // typing on: the sitting's version row is written over
        const QString onward = fresh + QStringLiteral(" More.");
        sameSitting.push_back(milliseconds([&] { failed |= !save(onward); }));
        // On the next section, so that the history of this one goes on as a reader's would.
        const QString plain = base + QStringLiteral(" Plain %1.").arg(k);
        without.push_back(milliseconds([&] { failed |= !saveWithoutVersion(connection, other, plain); }));
        // keep() alone, in a transaction rolled back afterwards, so that it is timed without any commit.
        {
            WriteTransaction transaction(connection.handle());
            if (!transaction.begin()) {
                failed = true;
                break;
            }
            clock = clock.addSecs(11 * 60);
            const QVariant before = storedNote(connection, id);
            const QString after = base + QStringLiteral(" Kept %1.").arg(k);
            keepAlone.push_back(milliseconds([&] {
                failed |= !NoteHistory::keep(connection.handle(), NoteKey{id, {}}, before, after, VersionCause::Typed);
            }));
            transaction.rollback();
        }
    }
    NoteHistory::setClock({});
    if (failed) {
        std::fprintf(stderr, "a note save failed on %s\n", qPrintable(copy));
        return figures;
    }
    const double plainMs = median(without);
    const double newMs = median(newVersion);
    const double sameMs = median(sameSitting);
    const QString reference = QStringLiteral("the same save without its version");
    const QString counted = QStringLiteral(" (median of %1)").arg(saves);
    figures.push_back({QStringLiteral("note save without its version (as before the history)") + counted, book, plainMs,
                       {}, -1, {}, true});
    figures.push_back({QStringLiteral("note save, a new version kept") + counted, book, newMs, reference, plainMs,
                       QStringLiteral("<= +1 ms"), newMs - plainMs < 1});
    figures.push_back({QStringLiteral("note save, the sitting's version carried on") + counted, book, sameMs, reference,
                       plainMs, QStringLiteral("<= +1 ms"), sameMs - plainMs < 1});
    figures.push_back({QStringLiteral("NoteHistory::keep alone, no commit") + counted, book, median(keepAlone), {}, -1,
                       QStringLiteral("<= 1 ms"), median(keepAlone) < 1});
    connection.close();
    QFile::remove(copy);
    return figures;
}
