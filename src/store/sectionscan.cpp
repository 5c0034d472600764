#include "sectionscan.h"

#include "bookconnection.h"
#include "criteriasql.h"
#include "likepattern.h"
#include "sqlstatement.h"
#include "textindex.h"

#include <QDir>

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int busyTimeoutMs = 2000;
// Engine steps between two questions whether the walk is to stop.
constexpr int stepsBetweenChecks = 20000;

int askStopped(void *stopped)
{
    return (*static_cast<const SectionScan::Stopped *>(stopped))() ? 1 : 0;
}

StoreResult checkPattern(const Criteria &criteria)
{
    if (criteria.comparison != Criteria::Comparison::Like || !criteria.operand.isValid())
        return {};
    QString error;
    if (!LikePattern::compile(criteria.operand.toString(), &error))
        return StoreResult::failure(error);
    return {};
}

} // namespace

SectionScan::~SectionScan()
{
    close();
}

StoreResult SectionScan::open(const QString &path)
{
    close();
    sqlite3 *db = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (opened != SQLITE_OK) {
        const QString reason = db ? engineMessage(db) : QString::fromUtf8(sqlite3_errstr(opened));
        sqlite3_close(db);
        return StoreResult::failure(QStringLiteral("The book file %1 cannot be read: %2.")
                                        .arg(QDir::toNativeSeparators(path), reason));
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    BookConnection::registerFunctions(db);
    TextIndex::attachVocabulary(db);
    m_db = db;
    m_path = path;
    return {};
}

void SectionScan::close()
{
    sqlite3_close(m_db);
    m_db = nullptr;
    m_path.clear();
}

StoreResult SectionScan::run(const RecordSource &source, const Criteria &wanted, const Visit &visit,
                             const Progress &progress, const Stopped &stopped)
{
    if (!m_db)
        return StoreResult::failure(QStringLiteral("No book is open."));
    for (const Query::Term &term : source.query().terms) {
        if (StoreResult checked = checkPattern(term.criteria); !checked)
            return checked;
    }
    if (StoreResult checked = checkPattern(wanted); !checked)
        return checked;

    qint64 first = 0, last = -1;
    {
        SqlStatement bounds(m_db, QStringLiteral("SELECT min(ID), max(ID) FROM tblMain"));
        if (bounds.step() != SQLITE_ROW)
            return StoreResult::failure(bounds.errorMessage());
        if (!bounds.columnValue(0).isValid())
            return {}; // an empty book
        first = bounds.columnInt64(0);
        last = bounds.columnInt64(1);
    }

    // The index answers in one go; a walk that reads every text goes a slice at a time.
    const bool indexed = TextIndex::isCurrent(m_db)
                         && std::min(TextIndex::candidateShare(m_db, source.query()),
                                     TextIndex::candidateShare(m_db, Query{{{Query::Connector::And, wanted}}}))
                                < TextIndex::scanShare;
    const SqlCondition set = sqlCondition(source.query(), indexed);
    const SqlCondition condition = sqlCondition(wanted, indexed);
    QString sql = QStringLiteral("SELECT ID, roman, page, body FROM tblMain WHERE ");
    if (!set.isEmpty())
        sql += QLatin1Char('(') + set.sql + QLatin1String(") AND ");
    sql += QLatin1Char('(') + condition.sql + QLatin1String(") AND ID >= ? AND ID <= ? ORDER BY ID");
    SqlStatement statement(m_db, sql);
    const QVariantList parameters = set.parameters + condition.parameters;
    const int bounds = int(parameters.size());
    const qint64 slice = indexed ? last - first + 1 : sliceIds;

    if (stopped)
        sqlite3_progress_handler(m_db, stepsBetweenChecks, askStopped, const_cast<Stopped *>(&stopped));
    const auto done = [this, &stopped](StoreResult result) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return stopped && stopped() ? StoreResult() : result;
    };
    Section section;
    for (qint64 from = first; from <= last; from += slice) {
        statement.reset();
        statement.bindAll(parameters);
        statement.bind(bounds + 1, QVariant::fromValue(from));
        statement.bind(bounds + 2, QVariant::fromValue(std::min(last, from + slice - 1)));
        int step;
        while ((step = statement.step()) == SQLITE_ROW) {
            section.id = statement.columnInt64(0);
            section.roman = statement.columnValue(1);
            section.page = statement.columnInt64(2);
            m_body = statement.columnValue(3).toString();
            section.body = m_body;
            if (!visit(section)) {
                statement.reset();
                return done({});
            }
        }
        // Between slices no lock is held: a note the reader saves goes in here.
        statement.reset();
        if (step != SQLITE_DONE)
            return done(StoreResult::failure(statement.errorMessage()));
        if (progress)
            progress(double(std::min(last, from + slice - 1) - first + 1) / double(last - first + 1));
        if (stopped && stopped())
            return done({});
    }
    return done({});
}
