#include "sectionscan.h"

#include "bookconnection.h"
#include "bookobjects.h"
#include "criteriasql.h"
#include "likepattern.h"
#include "sqlstatement.h"
#include "textindex.h"

#include <QDir>
#include <QStringDecoder>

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
    const auto failed = [&](const QString &reason) {
        sqlite3_close(db);
        return StoreResult::failure(QStringLiteral("The book file %1 cannot be read: %2.")
                                        .arg(QDir::toNativeSeparators(path), reason));
    };
    if (StoreResult set = BookConnection::setUp(db); !set)
        return failed(set.message());
    // A book with objects of its own in the place of ours is searched without the index, as the
    // reader's own connection searches it.
    const BookObjects::Inspection inspection = BookObjects::inspect(db);
    if (!inspection.error.isEmpty())
        return failed(inspection.error);
    m_trustsIndex = inspection.isClean();
    if (m_trustsIndex)
        TextIndex::attachVocabulary(db);
    m_db = db;
    m_path = path;
    return {};
}

void SectionScan::close()
{
    m_decided.reset();
    sqlite3_close(m_db);
    m_db = nullptr;
    m_path.clear();
    m_trustsIndex = false;
}

StoreResult SectionScan::bounds(IdRange &range) const
{
    range = {};
    if (!m_db)
        return StoreResult::failure(QStringLiteral("No book is open."));
    SqlStatement statement(m_db, QStringLiteral("SELECT min(ID), max(ID) FROM tblMain"));
    if (statement.step() != SQLITE_ROW)
        return StoreResult::failure(statement.errorMessage());
    if (statement.columnValue(0).isValid())
        range = {statement.columnInt64(0), statement.columnInt64(1)};
    return {};
}

bool SectionScan::readsEveryText(const RecordSource &source, const Criteria &wanted) const
{
    // A walk shared out by slices asks once for every slice; the index's counts are read the first time.
    if (m_decided && m_decided->source == source && m_decided->wanted == wanted)
        return m_decided->everyText;
    bool everyText = true;
    if (m_db && m_trustsIndex && TextIndex::isCurrent(m_db))
        everyText = std::min(TextIndex::candidateShare(m_db, source.query()),
                             TextIndex::candidateShare(m_db, Query{{{Query::Connector::And, wanted}}}))
                    >= TextIndex::scanShare;
    m_decided = Decision{source, wanted, everyText};
    return everyText;
}

StoreResult SectionScan::run(const RecordSource &source, const Criteria &wanted, const Visit &visit,
                             const Progress &progress, const Stopped &stopped, const std::optional<IdRange> &range)
{
    if (!m_db)
        return StoreResult::failure(QStringLiteral("No book is open."));
    for (const Query::Term &term : source.query().terms) {
        if (StoreResult checked = checkLikePattern(term.criteria); !checked)
            return checked;
    }
    if (StoreResult checked = checkLikePattern(wanted); !checked)
        return checked;

    IdRange ids;
    if (range) {
        ids = *range;
    } else if (StoreResult read = bounds(ids); !read) {
        return read;
    }
    if (ids.isEmpty())
        return {};

    // The index answers in one go. A walk that reads every text goes a slice at a time, and decides a
    // LIKE on the body itself with the same matcher, so each body is read and decoded once.
    const bool everyText = readsEveryText(source, wanted);
    const bool likeOnBody = everyText && wanted.comparison == Criteria::Comparison::Like
                            && wanted.field == BookField::Body && wanted.operand.isValid();
    std::optional<LikePattern> pattern;
    if (likeOnBody)
        pattern = LikePattern::compile(wanted.operand.toString());
    const SqlCondition set = sqlCondition(source.query(), !everyText);
    const SqlCondition condition = likeOnBody ? SqlCondition{QStringLiteral("body IS NOT NULL"), {}}
                                              : sqlCondition(wanted, !everyText);
    QString sql = QStringLiteral("SELECT ID, roman, page, body FROM tblMain WHERE ");
    if (!set.isEmpty())
        sql += QLatin1Char('(') + set.sql + QLatin1String(") AND ");
    sql += QLatin1Char('(') + condition.sql + QLatin1String(") AND ID >= ? AND ID <= ? ORDER BY ID");
    SqlStatement statement(m_db, sql);
    const QVariantList parameters = set.parameters + condition.parameters;
    const int bound = int(parameters.size());
    const qint64 slice = everyText ? sliceIds : ids.last - ids.first + 1;

    if (stopped)
        sqlite3_progress_handler(m_db, stepsBetweenChecks, askStopped, const_cast<Stopped *>(&stopped));
    const auto done = [this, &stopped](StoreResult result) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return stopped && stopped() ? StoreResult() : result;
    };
    Section section;
    for (qint64 from = ids.first; from <= ids.last; from += slice) {
        const qint64 to = std::min(ids.last, from + slice - 1);
        statement.reset();
        statement.bindAll(parameters);
        statement.bind(bound + 1, QVariant::fromValue(from));
        statement.bind(bound + 2, QVariant::fromValue(to));
        int step;
        while ((step = statement.step()) == SQLITE_ROW) {
            section.body = decoded(statement.columnUtf8(3));
            if (pattern && !pattern->matches(section.body))
                continue;
            section.id = statement.columnInt64(0);
            // Read as bytes: the engine's own conversion of a text allocates under a lock every
            // connection shares, which threads walking side by side would queue for.
            const QByteArrayView roman = statement.columnUtf8(1);
            section.roman = roman.data() ? QVariant(QString::fromUtf8(roman)) : QVariant();
            section.page = statement.columnInt64(2);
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
            progress(double(to - ids.first + 1) / double(ids.last - ids.first + 1));
        if (stopped && stopped())
            return done({});
    }
    return done({});
}

QStringView SectionScan::decoded(QByteArrayView utf8)
{
    if (m_body.size() < utf8.size())
        m_body.resize(utf8.size());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = decoder.appendToBuffer(m_body.data(), utf8);
    return QStringView(m_body.constData(), end - m_body.constData());
}
