/*
 * Builds synthetic SQLite books out of a sample book's sentences, then indexes them, strips their
 * indexes, reads their page size or writes them out as plain text. A build holds the sample's
 * sentences in memory, lets a generator seeded by each section's index choose among them, and
 * inserts the sections in batches. The functions share nothing but the file on disk, which each
 * opens by path for itself, so a book must be built before it can be indexed or exported. Failures
 * come back as text, or as 0 from the page size functions.
 */
#include "benchbook.h"

#include "store/bookconnection.h"
#include "store/booksection.h"
#include "store/sqlstatement.h"
#include "store/textindex.h"
#include "store/wordindex.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>
#include <vector>

namespace {


// A small generator of our own, so the books do not change with the standard library.
class SplitMix
{
public:
    explicit SplitMix(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // The state moves on by an odd constant, so it passes through all 2^64 values before it
        // repeats. The shifts and multiplications only scramble what is handed out and never feed
        // back into the state. All of it relies on unsigned arithmetic wrapping round.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n is the divisor, so it must not be zero. The callers pass 20 or the number of sentences,
    // which readSentences has checked.
    std::size_t below(std::size_t n) { return std::size_t(next() % n); }

private:
    std::uint64_t m_state;
};

QString roman(int n)
{
    // Largest first, with the subtractive pairs as entries of their own, so that taking the
    // biggest value that fits gives the numeral: 1994 goes M, CM, XC, IV. Past 3999 the M repeats,
    // and zero or less gives an empty text.
    static const std::pair<int, const char *> digits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"},
                                                          {100, "C"},  {90, "XC"},  {50, "L"},  {40, "XL"},
                                                          {10, "X"},   {9, "IX"},   {5, "V"},   {4, "IV"},
                                                          {1, "I"}};
    QString text;
    for (const auto &[value, letters] : digits) {
        while (n >= value) {
            text += QLatin1String(letters);
            n -= value;
        }
    }
    return text;
}

QString readSentences(const QString &samplePath, QStringList &sentences, QStringList &noteSentences)
{
    BookConnection book;
    if (StoreResult opened = book.open(samplePath); !opened)
        return opened.message();
    // The order is fixed because sectionBody picks sentences by their position in the list.
    SqlStatement select(book.handle(), QStringLiteral("SELECT body FROM tblMain ORDER BY ID"));
    // The lookbehind leaves the closing mark on its sentence and drops only the white space after
    // it: "He rose. He left." gives "He rose." and "He left."
    static const QRegularExpression end(QStringLiteral("(?<=[.?!])\\s+"));
    while (select.step() == SQLITE_ROW) {
        const QString body = select.columnValue(0).toString();
        for (const QString &sentence : body.split(end, Qt::SkipEmptyParts))
            sentences << sentence.trimmed();
    }
    if (sentences.isEmpty())
        return QStringLiteral("the sample book %1 has no text").arg(samplePath);
    // Takes sentences 0, 97, 194 and so on. The list is not empty here, so there is at least one,
    // and build can take a remainder by their count.
    for (qsizetype i = 0; i < sentences.size(); i += 97)
        noteSentences << sentences[i];
    return {};
}

QString sectionBody(const QStringList &sentences, int index, const QStringList &planted, qsizetype sectionSize)
{
    // Seeded by the index and not by the book's length, so an unplanted section reads the same in
    // a short book as in a long one of the same section size.
    SplitMix random(0x4C756D69ull + std::uint64_t(index));
    QString body;
    int inParagraph = 0;
    // A position from 0 to 19, or -1, which count never equals. The body has to run to that
    // position for the planted sentence to appear.
    const qsizetype plantAt = planted.isEmpty() ? -1 : qsizetype(random.below(20));
    // The size is tested before a sentence is added and none is cut, so a body ends at or a little
    // over sectionSize.
    for (qsizetype count = 0; body.size() < sectionSize; ++count) {
        if (!body.isEmpty())
            body += inParagraph == 0 ? QStringLiteral("\r\n\r\n") : QStringLiteral(" ");
        body += count == plantAt ? planted.front() : sentences[qsizetype(random.below(std::size_t(sentences.size())))];
        // Runs from 0 to 4, which puts a blank line before the sixth sentence, the eleventh and so
        // on.
        inParagraph = (inParagraph + 1) % 5;
    }
    return body;
}

} // namespace

QString BenchBook::build(const QString &samplePath, int sections, const QString &path, int sectionSize)
{
    QStringList sentences;
    QStringList noteSentences;
    if (QString error = readSentences(samplePath, sentences, noteSentences); !error.isEmpty())
        return error;
    if (StoreResult created = BookConnection::createEmpty(path); !created)
        return created.message();
    BookConnection book;
    if (StoreResult opened = book.open(path); !opened)
        return opened.message();

    const QString rare = QStringLiteral("The %1 of the morning kept its vigil over the sleeping town.")
                             .arg(QLatin1StringView(rareWord));
    // Indexes from zero: 1000 sections give 500, 800 and 970, which are IDs 501, 801 and 971.
    const QList<int> rareSections{sections / 2, sections * 4 / 5, sections * 97 / 100};
    const int noteSection = sections * 9 / 10;

    std::vector<BookSection> batch;
    for (int i = 0; i < sections; ++i) {
        BookSection section;
        section.id = i + 1;
        section.roman = roman(i + 1);
        // Spreads the sections evenly over pages 3 to 338. With 1000 sections, indexes 0 to 2 fall
        // on page 3 and index 3 on page 4, as 1008 / 1000 is 1. The product is taken in 64 bits so
        // that a large index cannot overflow it.
        section.page = 3 + qint64(i) * 336 / sections;
        section.body = sectionBody(sentences, i, rareSections.contains(i) ? QStringList{rare} : QStringList{}, sectionSize);
        if (i == noteSection)
            section.note = QStringLiteral("Read again with the %1 in mind.").arg(QLatin1StringView(noteWord));
        else if (i % 25 == 7)
            section.note = noteSentences[i / 25 % noteSentences.size()];
        batch.push_back(std::move(section));
        // The second test writes the last, partial batch: 4500 sections go in as 2000, 2000 and
        // 500.
        if (batch.size() == 2000 || i + 1 == sections) {
            if (StoreResult written = book.insertSections(batch); !written)
                return written.message();
            batch.clear();
        }
    }
    return {};
}

QString BenchBook::index(const QString &path)
{
    BookConnection book;
    if (StoreResult opened = book.open(path); !opened)
        return opened.message();
    if (StoreResult built = TextIndex::ensure(book.handle()); !built)
        return built.message();
    // The word index too, as the reader leaves it once its background build is done: a search timed
    // beside that build would meet its writes.
    if (WordIndex::needsBuilding(book.handle())) {
        // Each call does a slice of the work, so the loop repeats until one reports the end. The
        // result is looked at first, so an error leaves the loop too.
        for (;;) {
            const TextIndex::BuildProgress step = WordIndex::buildSome(book.handle(), std::chrono::milliseconds(1000));
            if (!step.result)
                return step.result.message();
            if (step.finished)
                break;
        }
    }
    return {};
}

QString BenchBook::removeIndex(const QString &path)
{
    sqlite3 *db = nullptr;
    QString error;
    // Without the create flag a missing file is an error, not a new empty database. VACUUM comes
    // last, to give the pages freed by the drops back to the file system.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db,
                        "DROP TRIGGER IF EXISTS tblMainIndexInsert; DROP TRIGGER IF EXISTS tblMainIndexDelete; "
                        "DROP TRIGGER IF EXISTS tblMainIndexUpdate; DROP TABLE IF EXISTS tblMainBodyIndex; "
                        "DROP TABLE IF EXISTS tblMainNoteIndex; DROP TABLE IF EXISTS tblMainIndexState; "
                        "DROP INDEX IF EXISTS tblMainPage; DROP INDEX IF EXISTS tblMainOrder; VACUUM",
                        nullptr, nullptr, nullptr)
               != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    // The handle needs closing even when opening failed, and the error text had to be copied first
    // because it belongs to the handle.
    sqlite3_close(db);
    return error;
}

int BenchBook::pageSize(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    int size = 0;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        size = sqlite3_column_int(statement, 0);
    // The statement goes before its connection, which would otherwise refuse to close. Both calls
    // accept null, so every failure above can end here with size still 0.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return size;
}

int BenchBook::newBookPageSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.mdb"));
    return BookConnection::createEmpty(path) ? pageSize(path) : 0;
}

QString BenchBook::writeTexts(const QString &bookPath, const QString &bodiesPath, const QString &notesPath)
{
    BookConnection book;
    if (StoreResult opened = book.open(bookPath); !opened)
        return opened.message();
    QFile bodies(bodiesPath);
    QFile notes(notesPath);
    if (!bodies.open(QIODevice::WriteOnly) || !notes.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1 or %2").arg(bodiesPath, notesPath);
    // Rows come in ID order and each writes one line to both files, an empty one where there is no
    // note, so the same line number means the same section in both.
    SqlStatement select(book.handle(), QStringLiteral("SELECT body, note FROM tblMain ORDER BY ID"));
    while (select.step() == SQLITE_ROW) {
        // One section a line, as grep counts lines.
        QString body = select.columnValue(0).toString();
        body.replace(QLatin1String("\r\n"), QLatin1String(" "));
        bodies.write(body.toUtf8() + '\n');
        QString note = select.columnValue(1).toString();
        note.replace(QLatin1String("\r\n"), QLatin1String(" "));
        notes.write(note.toUtf8() + '\n');
    }
    return {};
}
