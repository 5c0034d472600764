/*
 * Times the same reader actions on two copies of one book, one bare and one filled with generated
 * highlights, and prints the medians side by side with a verdict on the difference. run() makes
 * both copies first, then opens each through a Reader, which builds a whole window and session on
 * a folder. Its steps depend on their order: the notes file exported from the marked copy feeds
 * the imports, and the last timed import leaves behind the filled copy that the repeated import
 * needs.
 */
#include "highlightbench.h"

#include "median.h"
#include "silentui.h"

#include "app/bookopening.h"
#include "common/session.h"
#include "notes/notesexchange.h"
#include "reader/mainwindow.h"
#include "reading/readingsession.h"
#include "store/bookconnection.h"
#include "store/bookhighlights.h"
#include "store/booknotes.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <chrono>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// Calls the action runs + 1 times and takes the median of the last runs: with runs = 11 it is
// called 12 times. The preparation comes before the clock starts on each pass, the warming one
// included, so its cost stays out of the figure.
double timed(int runs, const std::function<void()> &action, const std::function<void()> &prepare = {})
{
    std::vector<double> values;
    for (int i = 0; i <= runs; ++i) {
        if (prepare)
            prepare();
        const auto start = Clock::now();
        action();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (i > 0) // the first run warms the caches and is not counted
            values.push_back(ms);
    }
    return median(values);
}

QTextStream out(stdout);

// A copy of the sample as a reader keeps it: <folder>/velluna/velluna.mdb, found there by the program.
QString copyOf(const QString &sample, const QString &folder)
{
    // QFile::copy does not write over an existing file, so what an earlier run left has to go
    // first. The path is returned whether or not the copy worked; the caller finds out on opening
    // it.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/velluna"));
    const QString path = folder + QStringLiteral("/velluna/velluna.mdb");
    QFile::copy(sample, path);
    // QFile::copy carries the source's permissions over, so a read-only sample would give a copy
    // that cannot take highlights.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// 10,000 highlights: 100 on the first ten-section page (ten a section), none on the next two, the rest
// spread over the others, each a few words long, all in one transaction.
bool mark(const QString &path, int total)
{
    BookConnection book;
    if (!book.open(path))
        return false;
    std::vector<NoteRecord> sections;
    BookNotes::readAll(book, sections, false);
    std::vector<HighlightRecord> records;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int n = 0; n < total; ++n) {
        // The second and third pages (sections 11 to 30) hold none, so that turning from one to the other
        // compares like with like.
        const std::size_t at = n < 100 ? std::size_t(n / 10) : 30 + std::size_t(n - 100) % (sections.size() - 30);
        // With 184 sections, n = 99 falls on index 9, n = 100 on index 30 and n = 254 on index 30
        // again, after one round of the 154 sections from there on. The book must have more than
        // thirty sections for that remainder to exist.
        HighlightRecord record;
        record.colour = n % BookHighlights::colourCount;
        record.note = n % 3 == 0 ? QVariant(QStringLiteral("Note %1 on this passage").arg(n)) : QVariant();
        record.made = record.changed = now;
        // Starts run from 0 to 39 and so ends reach 51 at most. Neighbours may overlap: n = 0
        // covers 0 to 12 and n = 1 covers 7 to 19.
        const int start = (n * 7) % 40;
        record.pieces.push_back({{sections[at].id, start, start + 12}, QStringLiteral("quoted words"), true});
        records.push_back(std::move(record));
    }
    if (!BookHighlights::insertAll(book, records))
        return false;
    // The quotes as the texts have them: the reanchoring reads each piece's words again from its section.
    BookHighlights::Reanchoring outcome;
    return bool(BookHighlights::reanchor(book, outcome));
}

// One complete reader on the book in a folder. The member order matters: reading is initialised
// from session, so session must be declared before it, and window comes after the three objects it
// is given, so that it is destroyed before them.
struct Reader
{
    explicit Reader(const QString &folder) : reading(session.display.values())
    {
        InitTables(session);
        session.display.setParagraphsPerPage(10);
        window = std::make_unique<MainWindow>(session, ui, reading);
        BookPlaces places = BookPlaces::fromEnvironment(QString());
        places.dataHome = folder;
        places.dataDirs = {folder + QStringLiteral("/nowhere")};
        // The comma runs window->load() between finding the book and opening it, and its result
        // does not count. If LoadDataBase fails, neither of the other two is called and opened
        // stays false.
        opened = LoadDataBase(places, ui, reading) && (window->load(), openBook(ui, reading));
        window->show();
    }
    SilentUi ui;
    Session session;
    ReadingSession reading;
    std::unique_ptr<MainWindow> window;
    bool opened = false;
};

void row(const QString &figure, double plain, double marked, const QString &goal, bool met)
{
    out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
               .arg(figure)
               .arg(plain, 0, 'f', 3)
               .arg(marked, 0, 'f', 3)
               .arg(marked - plain, 0, 'f', 3)
               .arg(goal, met ? QStringLiteral("met") : QStringLiteral("NOT MET"))
        << Qt::endl;
}

} // namespace

namespace HighlightBench {

void run(const QString &sampleBook, const QString &work, int runs)
{
    const QString plainFolder = work + QStringLiteral("/highlights/plain");
    const QString markedFolder = work + QStringLiteral("/highlights/marked");
    copyOf(sampleBook, plainFolder);
    const QString marked = copyOf(sampleBook, markedFolder);
    if (!mark(marked, 10000)) {
        out << "highlights: the book of 10,000 highlights could not be made" << Qt::endl;
        return;
    }
    out << Qt::endl << "| highlights (sample book, ten sections a page; median ms) | without | with | more | goal |" << Qt::endl;
    out << "|---|---|---|---|---|" << Qt::endl;
    double compose[2] = {0, 0};
    // In these arrays index 0 is the plain book and index 1 the marked one.
    double turn[2] = {0, 0};
    double open[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const QString folder = i == 0 ? plainFolder : markedFolder;
        Reader reader(folder);
        if (!reader.opened) {
            out << "highlights: the reader could not open " << folder << Qt::endl;
            return;
        }
        const auto first = [&] { reader.reading.step(ReadingSession::Direction::First); };
        first();
        compose[i] = timed(runs, [&] { reader.reading.recompose(); });
        // Each pass goes back to the first page and on to the second untimed, so the timed step
        // goes from sections 11 to 20 to sections 21 to 30, which mark() leaves empty.
        turn[i] = timed(runs, [&] { reader.reading.step(ReadingSession::Direction::Next); }, [&] {
            first();
            reader.reading.step(ReadingSession::Direction::Next);
        });
        // The temporary reader is destroyed inside the action, so closing it is part of the
        // figure. The outer reader stays open on the same folder meanwhile.
        open[i] = timed(runs, [&] { Reader again(folder); });
    }
    // The 100 is written in, not counted; it has to change together with the n < 100 in mark().
    out << QStringLiteral("(the first page of the book with them holds %1 highlights)").arg(100) << Qt::endl;
    row(QStringLiteral("compose and draw the first page (100 highlights on it)"), compose[0], compose[1],
        QStringLiteral("< 1 ms more"), compose[1] - compose[0] < 1.0);
    row(QStringLiteral("turn from the second page to the third, none on them (10,000 in the book)"), turn[0], turn[1], QStringLiteral("no measurable difference"),
        turn[1] - turn[0] < 1.0);
    // The allowance is 5 % of the plain time but at least 1 ms: 5 ms on an opening of 100 ms, 1 ms
    // on one of 10 ms.
    row(QStringLiteral("open the book, window and first page (10,000 in the book)"), open[0], open[1],
        QStringLiteral("no measurable difference"), open[1] - open[0] < std::max(1.0, open[0] * 0.05));

    const QString file = work + QStringLiteral("/highlights/notes.md");
    const double exported = timed(runs, [&] { NotesExchange::exportNotes(marked, file); });
    QString copy;
    // Every pass imports into a fresh copy, made untimed; otherwise the second pass would already
    // find the highlights there.
    const double imported = timed(runs, [&] {
        MergePlan plan;
        NotesExchange::importNotes(copy, file, plan, work + QStringLiteral("/highlights"));
    }, [&] { copy = copyOf(sampleBook, work + QStringLiteral("/highlights/copy")); });
    // No preparation here: copy still names the book the last import filled, so these passes meet
    // highlights that are already present.
    const double again = timed(runs, [&] {
        MergePlan plan;
        NotesExchange::importNotes(copy, file, plan, work + QStringLiteral("/highlights"));
    });
    out << QStringLiteral("| export 10,000 highlights to Markdown (%1 KB) | | %2 | | |")
               .arg(QFile(file).size() / 1024)
               .arg(exported, 0, 'f', 1)
        << Qt::endl;
    out << QStringLiteral("| import them into a copy without them | | %1 | | |").arg(imported, 0, 'f', 1) << Qt::endl;
    out << QStringLiteral("| import them again (all already there) | | %1 | | |").arg(again, 0, 'f', 1) << Qt::endl;
}

} // namespace HighlightBench
