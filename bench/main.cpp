// lumivane_bench: every figure of the reader's speed next to its reference and its goal, in one table.
// Run by scripts/bench.sh, never by the tests.
#include "benchbook.h"
#include "epubbench.h"
#include "findallbench.h"
#include "highlightbench.h"
#include "median.h"
#include "processrun.h"
#include "historybench.h"
#include "sectionlist.h"
#include "silentui.h"
#include "speechbench.h"

#include "app/bookopening.h"
#include "common/roomcontext.h"
#include "common/session.h"
#include "common/textbox.h"
#include "reader/mainwindow.h"
#include "reader/pagenavigation.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"
#include "search/headerswindow.h"
#include "search/searchtools.h"
#include "store/criteria.h"
#include "store/recordcursor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

struct Options
{
    QString work;        // where the books and their texts are kept between runs
    QString binaries;    // bench_bare, bench_reader and makebook
    QString display;     // an X display for the xcb runs, empty to skip them
    QString kjvSource;   // the King James Bible as a makebook source; empty: a synthetic stand-in
    QList<int> sizes{1840, 18400, 32767};
    int runs = 11;
    QString compare;  // a folder with the bench_reader of another tree, timed in the same rounds; empty: none
    QStringList only; // the parts to run (start, start-parts, first-open, build, reader, history, sections, findall, epub, speech, highlights); empty: all
    bool wants(const char *part) const { return only.isEmpty() || only.contains(QLatin1String(part)); }
};

// The real big book: one section a verse (31,102 of them), made by makebook.
const QString kjvName = QStringLiteral("kjv");
constexpr int kjvSections = 31102;

struct Row
{
    QString figure;
    QString book;
    double value = 0;     // ms, or MiB for memory
    QString reference;    // what it is compared with
    double referenceValue = -1;
    QString goal;
    bool met = true;
    QString unit = QStringLiteral("ms");
};

std::vector<Row> table;
QTextStream out(stdout);

void progress(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

double milliseconds(const std::function<void()> &action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The median of `runs` timed runs, `prepare` (untimed) before each.
double timed(int runs, const std::function<void()> &action, const std::function<void()> &prepare = {})
{
    std::vector<double> values;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        values.push_back(milliseconds(action));
    }
    return median(values);
}

QString bookFolder(const Options &options, const QString &name)
{
    return options.work + QLatin1Char('/') + name;
}

QString bookPath(const Options &options, const QString &name)
{
    return bookFolder(options, name) + QStringLiteral("/velluna/velluna.mdb");
}

QString sizeName(int sections)
{
    return QStringLiteral("s%1").arg(sections);
}

QString bookLabel(const QString &name)
{
    if (name == QLatin1String("sample"))
        return QStringLiteral("sample (184)");
    if (name == kjvName)
        return QStringLiteral("KJV (%1)").arg(kjvSections);
    return name.mid(1);
}

// The same book as it stands before its first open: without the search index (as makebook and older
// programs leave a book).
QString plainPath(const Options &options, const QString &name)
{
    return options.work + QLatin1Char('/') + name + QStringLiteral("-plain.mdb");
}

bool report(const QString &error)
{
    if (!error.isEmpty())
        progress(error);
    return error.isEmpty();
}

// A book built before the store's page size or index changed is built again.
bool isCurrentBook(const QString &path)
{
    return BenchBook::pageSize(path) == BenchBook::newBookPageSize();
}

bool prepareKjv(const Options &options)
{
    const QString plain = plainPath(options, kjvName);
    const QString path = bookPath(options, kjvName);
    if (QFileInfo::exists(path) && QFileInfo::exists(plain))
        return true;
    QFile::remove(path);
    QFile::remove(plain);
    QDir().mkpath(QFileInfo(path).path());
    if (!options.kjvSource.isEmpty() && QFileInfo::exists(options.kjvSource)) {
        progress(QStringLiteral("making the KJV book with makebook"));
        const ProcessRun made = runProcess(options.binaries + QStringLiteral("/makebook"), {options.kjvSource, plain}, {});
        if (!made.ok) {
            progress(QStringLiteral("makebook could not make the KJV book from %1").arg(options.kjvSource));
            return false;
        }
    } else {
        progress(QStringLiteral("no KJV source: a synthetic book of %1 short sections stands in").arg(kjvSections));
        const QString sample = bookPath(options, QStringLiteral("sample"));
        if (!report(BenchBook::build(sample, kjvSections, plain, 140)) || !report(BenchBook::removeIndex(plain)))
            return false;
    }
    return QFile::copy(plain, path) && report(BenchBook::index(path));
}

bool prepareBooks(const Options &options)
{
    const QString sample = bookPath(options, QStringLiteral("sample"));
    QDir().mkpath(QFileInfo(sample).path());
    if (!QFileInfo::exists(sample) && !QFile::copy(QStringLiteral(LUMIVANE_SAMPLE_BOOK), sample)) {
        progress(QStringLiteral("cannot copy the sample book %1").arg(QStringLiteral(LUMIVANE_SAMPLE_BOOK)));
        return false;
    }
    const QString samplePlain = plainPath(options, QStringLiteral("sample"));
    if (!QFileInfo::exists(samplePlain) && !QFile::copy(QStringLiteral(LUMIVANE_SAMPLE_BOOK), samplePlain))
        return false;
    // makebook leaves a book without its index; the searches are timed with it in place.
    if (!report(BenchBook::index(sample)))
        return false;
    for (int sections : options.sizes) {
        const QString path = bookPath(options, sizeName(sections));
        if (QFileInfo::exists(path) && isCurrentBook(path))
            continue;
        QFile::remove(path);
        QFile::remove(plainPath(options, sizeName(sections)));
        QFile::remove(bookFolder(options, sizeName(sections)) + QStringLiteral("/bodies.txt"));
        QDir().mkpath(QFileInfo(path).path());
        progress(QStringLiteral("building the book of %1 sections").arg(sections));
        const double ms = milliseconds([&] {
            if (QString error = BenchBook::build(sample, sections, path); !error.isEmpty()) {
                progress(error);
                QFile::remove(path);
            }
        });
        if (!QFileInfo::exists(path))
            return false;
        progress(QStringLiteral("  built in %1 s").arg(ms / 1000, 0, 'f', 1));
    }
    // The limit book as it stands before its first open.
    const QString limit = sizeName(options.sizes.back());
    if (!QFileInfo::exists(plainPath(options, limit))) {
        if (!QFile::copy(bookPath(options, limit), plainPath(options, limit))
            || !report(BenchBook::removeIndex(plainPath(options, limit))))
            return false;
    }
    if (!prepareKjv(options))
        return false;
    QStringList names{QStringLiteral("sample"), kjvName};
    for (int sections : options.sizes)
        names << sizeName(sections);
    for (const QString &name : names) {
        // A book kept from a run of an older program may lack an index the program now keeps.
        if (!report(BenchBook::index(bookPath(options, name))))
            return false;
        const QString bodies = bookFolder(options, name) + QStringLiteral("/bodies.txt");
        if (QFileInfo::exists(bodies))
            continue;
        if (QString error = BenchBook::writeTexts(bookPath(options, name), bodies,
                                                   bookFolder(options, name) + QStringLiteral("/notes.txt"));
            !error.isEmpty()) {
            progress(error);
            return false;
        }
    }
    return true;
}

// A desktop session's runtime folder is in memory (/run/user/UID is a tmpfs), and the single-reader lock
// lives there. Run without one, Qt would put it under /tmp, on the disk, where the lock's sync costs a
// millisecond or more that no reader pays; the bench then gives the reader a folder in memory of its own.
QString runtimeFolder()
{
    if (const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR"); !session.isEmpty())
        return session;
    static const QTemporaryDir inMemory(QStringLiteral("/dev/shm/lumivane-bench-XXXXXX"));
    return inMemory.isValid() ? inMemory.path() : QString();
}

QStringList startEnvironment(const Options &options, const QString &name, const QString &platform)
{
    QStringList environment{QStringLiteral("QT_QPA_PLATFORM=") + platform,
                            QStringLiteral("XDG_DATA_HOME=") + bookFolder(options, name),
                            QStringLiteral("XDG_DATA_DIRS=") + options.work + QStringLiteral("/nowhere"),
                            QStringLiteral("XDG_CONFIG_HOME=") + options.work + QStringLiteral("/config"),
                            QStringLiteral("XDG_STATE_HOME=") + options.work + QStringLiteral("/state"),
                            QStringLiteral("HOME=") + options.work + QStringLiteral("/home")};
    if (platform == QLatin1String("xcb"))
        environment << QStringLiteral("DISPLAY=") + options.display;
    if (const QString runtime = runtimeFolder(); !runtime.isEmpty())
        environment << QStringLiteral("XDG_RUNTIME_DIR=") + runtime;
    return environment;
}

// One program timed in the start-up rounds: the time to its painted first page and its peak memory.
struct Contender
{
    QString name;
    QString program;
    QStringList arguments;
    std::vector<double> ms;
    std::vector<double> mib;
};

// The machine's load (the 1-minute average) as the rounds of a row begin and end, so that a row can be
// read beside what else the machine was doing.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

// The programs of one start-up row, run in turn in every round so that each meets the same machine:
// the bare Qt window, the same-work floor, the same floor without its splash window (what the splash
// costs), the reader as it was (--compare), and the reader.
std::vector<Contender> contenders(const Options &options)
{
    const QString floor = options.binaries + QStringLiteral("/bench_floor");
    std::vector<Contender> all{{QStringLiteral("bare Qt window"), options.binaries + QStringLiteral("/bench_bare"), {}, {}, {}},
                               {QStringLiteral("same-work floor"), floor, {}, {}, {}},
                               {QStringLiteral("floor without the splash"), floor, {QStringLiteral("--no-splash")}, {}, {}}};
    if (!options.compare.isEmpty())
        all.push_back({QStringLiteral("before"), options.compare + QStringLiteral("/bench_reader"), {}, {}, {}});
    all.push_back({QStringLiteral("Lumivane"), options.binaries + QStringLiteral("/bench_reader"), {}, {}, {}});
    return all;
}
constexpr std::size_t firstReader = 3; // the contenders above that are not the reader

// Runs every contender once per round, `prepare` before each run; false when a run failed.
bool runRounds(const Options &options, std::vector<Contender> &all, const QStringList &environment,
               const std::function<bool()> &prepare)
{
    // One untimed run of each, so that the first timed run does not pay for a cold disk cache.
    for (Contender &c : all) {
        if (!prepare())
            return false;
        runProcess(c.program, c.arguments, environment, true);
    }
    for (int i = 0; i < options.runs; ++i) {
        for (Contender &c : all) {
            if (!prepare())
                return false;
            const ProcessRun run = runProcess(c.program, c.arguments, environment, true);
            if (!run.ok || run.firstOutputSeconds < 0) {
                progress(QStringLiteral("a start-up run of %1 failed").arg(c.name));
                return false;
            }
            c.ms.push_back(run.firstOutputSeconds * 1000);
            c.mib.push_back(double(run.peakKiB) / 1024);
        }
    }
    return true;
}

// The rows of one start-up measurement: the reader (and the reader as it was) against the bare window
// and against the same-work floor, in time and in peak memory.
void startRows(const QString &figure, const QString &book, std::vector<Contender> &all, double bareFactor)
{
    const double bareMs = median(all[0].ms), floorMs = median(all[1].ms);
    const double bareMiB = median(all[0].mib), floorMiB = median(all[1].mib);
    // The splash window's own cost: the floor less the same floor without it, round by round.
    std::vector<double> splash;
    for (std::size_t round = 0; round < all[1].ms.size(); ++round)
        splash.push_back(all[1].ms[round] - all[2].ms[round]);
    table.push_back({figure + QStringLiteral(": what the splash window adds to the floor"), book, median(splash), {}, -1, {}});
    for (std::size_t i = firstReader; i < all.size(); ++i) {
        const QString who = all[i].name == QLatin1String("before") ? QStringLiteral(", before") : QString();
        const double ms = median(all[i].ms), mib = median(all[i].mib);
        if (bareFactor > 0)
            table.push_back({figure + who, book, ms, all[0].name, bareMs, QStringLiteral("<= %1 x bare").arg(bareFactor),
                             ms <= bareFactor * bareMs});
        table.push_back({figure + who, book, ms, all[1].name, floorMs, QStringLiteral("<= 1.05 x floor"),
                         ms <= 1.05 * floorMs});
        table.push_back({QStringLiteral("peak memory at the first page") + who, book, mib, all[1].name, floorMiB,
                         QStringLiteral("<= 1.1 x floor"), mib <= 1.1 * floorMiB, QStringLiteral("MiB")});
        table.push_back({QStringLiteral("peak memory at the first page") + who, book, mib, all[0].name, bareMiB, {},
                         true, QStringLiteral("MiB")});
    }
    // The reader against the reader as it was, round by round: steadier than the two medians apart, as the
    // machine's load moves from round to round.
    if (all.size() == firstReader + 2) {
        std::vector<double> ms, mib;
        for (std::size_t round = 0; round < all[firstReader].ms.size(); ++round) {
            ms.push_back(all[firstReader + 1].ms[round] - all[firstReader].ms[round]);
            mib.push_back(all[firstReader + 1].mib[round] - all[firstReader].mib[round]);
        }
        table.push_back({figure + QStringLiteral(": the reader less the reader before, round by round"), book, median(ms),
                         {}, -1, {}});
        table.push_back({QStringLiteral("peak memory: the reader less the reader before, round by round"), book, median(mib),
                         {}, -1, {}, true, QStringLiteral("MiB")});
    }
}

// Start-up on a book known to the program, its index in place.
void measureStart(const Options &options, const QString &name, const QString &platform)
{
    std::vector<Contender> all = contenders(options);
    const double loadBefore = loadAverage();
    if (!runRounds(options, all, startEnvironment(options, name, platform), [] { return true; }))
        return;
    // The start-up goals against the bare window: the sample book, the real big book, the limit book.
    const double factor = name == QLatin1String("sample") ? 1.3 : (name == kjvName ? 1.5 : 2.0);
    startRows(QStringLiteral("start to painted first page, %1 (load %2-%3)")
                  .arg(platform, QString::number(loadBefore, 'f', 1), QString::number(loadAverage(), 'f', 1)),
              bookLabel(name), all, factor);
}

// What stands between the reader and the floor: the floor with, one by one, the reader's own work that it
// leaves out (the single-reader claim, the menu bar, the page's font and colours), with all three, with the
// window's other controls around the page (made and laid out as the reader's, without its logic), with all
// four, and the reader; each row the median, round by round, of what it adds to the floor.
void measureStartParts(const Options &options, const QString &name, const QString &platform)
{
    const QString floor = options.binaries + QStringLiteral("/bench_floor");
    std::vector<Contender> all{{QStringLiteral("same-work floor"), floor, {}, {}, {}},
                               {QStringLiteral("the single-reader claim"), floor, {QStringLiteral("--add=claim")}, {}, {}},
                               {QStringLiteral("the menu bar"), floor, {QStringLiteral("--add=menus")}, {}, {}},
                               {QStringLiteral("the page's font and colours"), floor, {QStringLiteral("--add=page")}, {}, {}},
                               {QStringLiteral("all three"), floor, {QStringLiteral("--add=claim,menus,page")}, {}, {}},
                               {QStringLiteral("the window's controls"), floor, {QStringLiteral("--add=controls")}, {}, {}},
                               {QStringLiteral("all four"), floor, {QStringLiteral("--add=claim,menus,page,controls")}, {}, {}},
                               {QStringLiteral("the reader"), options.binaries + QStringLiteral("/bench_reader"), {}, {}, {}}};
    const double loadBefore = loadAverage();
    if (!runRounds(options, all, startEnvironment(options, name, platform), [] { return true; }))
        return;
    const QString load = QStringLiteral(" (%1, load %2-%3)")
                             .arg(platform, QString::number(loadBefore, 'f', 1), QString::number(loadAverage(), 'f', 1));
    for (std::size_t i = 1; i < all.size(); ++i) {
        std::vector<double> ms, mib;
        for (std::size_t round = 0; round < all[0].ms.size(); ++round) {
            ms.push_back(all[i].ms[round] - all[0].ms[round]);
            mib.push_back(all[i].mib[round] - all[0].mib[round]);
        }
        table.push_back({QStringLiteral("what %1 adds to the floor%2").arg(all[i].name, load), bookLabel(name), median(ms),
                         {}, -1, {}});
        table.push_back({QStringLiteral("what %1 adds to the floor's peak memory").arg(all[i].name), bookLabel(name),
                         median(mib), {}, -1, {}, true, QStringLiteral("MiB")});
    }
}

// The first open of a book new to this place, so that it is read through to be checked: a fresh copy
// before every run, of the book as makebook leaves it (no index: built in the background once the first
// page is there) or of the book with its index (a backup restored, a download).
void measureFirstOpen(const Options &options, const QString &name, const QString &platform, bool withIndex)
{
    const QString folder = options.work + QStringLiteral("/first-open");
    const QString book = folder + QStringLiteral("/velluna/velluna.mdb");
    QDir().mkpath(QFileInfo(book).path());
    QStringList environment = startEnvironment(options, name, platform);
    environment.replaceInStrings(QRegularExpression(QStringLiteral("^XDG_DATA_HOME=.*")),
                                 QStringLiteral("XDG_DATA_HOME=") + folder);
    const QString source = withIndex ? bookPath(options, name) : plainPath(options, name);
    const auto freshCopy = [&] {
        QFile::remove(book);
        QFile::remove(book + QStringLiteral("-journal"));
        return QFile::copy(source, book);
    };
    std::vector<Contender> all = contenders(options);
    const double loadBefore = loadAverage();
    if (!runRounds(options, all, environment, freshCopy)) {
        progress(QStringLiteral("a first-open run failed on %1 (%2)").arg(name, platform));
        return;
    }
    startRows((withIndex ? QStringLiteral("a copy new to this place, to painted first page, ")
                         : QStringLiteral("first open without the index, to painted first page, "))
                  + QStringLiteral("%1 (load %2-%3)")
                        .arg(platform, QString::number(loadBefore, 'f', 1), QString::number(loadAverage(), 'f', 1)),
              bookLabel(name), all, withIndex ? 0 : 2.0);
}

// The index the first open leaves to the background: how long until searches use it, and how long a
// note save waits meanwhile (one save every 40 ms, each a durable commit).
void measureBackgroundBuild(const Options &options, const QString &name)
{
    const QString book = options.work + QStringLiteral("/background-build.mdb");
    QFile::remove(book);
    QFile::remove(book + QStringLiteral("-journal"));
    if (!QFile::copy(plainPath(options, name), book))
        return;
    RecordCursor cursor;
    QElapsedTimer clock;
    clock.start();
    cursor.setDatabaseName(book);
    if (!cursor.refresh()) {
        progress(QStringLiteral("cannot open %1").arg(book));
        return;
    }
    std::vector<BookSection> page;
    cursor.sectionsFrom(0, 10, page);
    const double firstPage = double(clock.nsecsElapsed()) / 1e6;
    std::vector<double> saves;
    QEventLoop loop;
    QTimer saver;
    int k = 0;
    QObject::connect(&saver, &QTimer::timeout, &loop, [&] {
        cursor.editNote(QStringLiteral("A note saved while the index is built, number %1.").arg(++k));
        saves.push_back(milliseconds([&] { cursor.update(); }));
    });
    double readyMs = -1;
    QObject::connect(&cursor, &RecordCursor::indexReady, &loop, [&] {
        readyMs = double(clock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    saver.start(40);
    if (cursor.isBuildingIndex())
        loop.exec();
    saver.stop();
    if (readyMs < 0) {
        progress(QStringLiteral("the index of %1 was not ready in time").arg(name));
        return;
    }
    table.push_back({QStringLiteral("first open without the index: open to page, in the store"), bookLabel(name),
                     firstPage, {}, -1, {}, true});
    table.push_back({QStringLiteral("first open without the index: searches use the index after"), bookLabel(name),
                     readyMs, {}, -1, {}, true});
    if (!saves.empty()) {
        const double worst = *std::max_element(saves.begin(), saves.end());
        std::vector<double> sorted = saves;
        std::sort(sorted.begin(), sorted.end());
        table.push_back({QStringLiteral("note save while the index is built (median of %1)").arg(saves.size()),
                         bookLabel(name), median(saves), {}, -1, {}, true});
        table.push_back({QStringLiteral("note save while the index is built (95th percentile)"), bookLabel(name),
                         sorted[sorted.size() * 95 / 100], {}, -1, {}, true});
        table.push_back({QStringLiteral("note save while the index is built (worst of %1)").arg(saves.size()),
                         bookLabel(name), worst, {}, -1, QStringLiteral("<= 50 ms"), worst <= 50});
    }
}

double grepMs(const Options &options, const QStringList &terms, const QString &file)
{
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-F")};
    for (const QString &term : terms)
        arguments << QStringLiteral("-e") << term;
    arguments << file;
    std::vector<double> values;
    runProcess(QStringLiteral("/usr/bin/grep"), arguments, {}, true); // warms the file cache
    for (int i = 0; i < options.runs; ++i) {
        const ProcessRun run = runProcess(QStringLiteral("/usr/bin/grep"), arguments, {}, true);
        values.push_back(run.seconds * 1000);
    }
    return median(values);
}

const QStringList orTerms{QStringLiteral("trust"),   QStringLiteral("weakness"), QStringLiteral("garden"),
                          QStringLiteral("ferryman"), QStringLiteral("village"), QStringLiteral("snow"),
                          QStringLiteral("market")};
const QStringList andTerms{QStringLiteral("trust"),  QStringLiteral("garden"), QStringLiteral("village"),
                           QStringLiteral("snow"),   QStringLiteral("market"), QStringLiteral("shoes"),
                           QStringLiteral("wind")};

Query sevenTerms(const QStringList &terms, Query::Connector connector)
{
    Query query;
    for (const QString &term : terms)
        query.terms.push_back({connector, Criteria::like(BookField::Body, QLatin1Char('*') + term + QLatin1Char('*'))});
    return query;
}

// Search figures keyed by figure name, then by section count, for the growth table.
std::map<QString, std::map<int, double>> curve;

void searchRow(const QString &figure, const QString &name, int sections, double ms, const QString &reference,
               double referenceMs, bool limit, bool goalApplies = true)
{
    Row row{figure, bookLabel(name), ms, reference, referenceMs, {}, true};
    if (limit && goalApplies) {
        row.goal = QStringLiteral("<= 1 x grep");
        row.met = ms <= referenceMs;
    }
    table.push_back(row);
    curve[figure][sections] = ms;
}

// Everything timed inside one running reader on one book: the actions the reader takes.
void measureReader(const Options &options, const QString &name, int sections, bool limit)
{
    SilentUi ui;
    Session session;
    InitTables(session);
    session.display.setParagraphsPerPage(10);
    ReadingSession reading(session.display.values());
    MainWindow window(session, ui, reading);
    const BookReader book(reading);
    const RoomContext room{session, ui, reading, window.shell(), book};
    SearchTools tools(room);
    BookPlaces places = BookPlaces::fromEnvironment(QString());
    places.dataHome = bookFolder(options, name);
    places.dataDirs = {options.work + QStringLiteral("/nowhere")};
    if (!LoadDataBase(places, ui, reading)) {
        progress(QStringLiteral("the reader could not open %1").arg(name));
        return;
    }
    window.load();
    if (!openBook(ui, reading)) {
        progress(QStringLiteral("the reader could not open %1").arg(name));
        return;
    }
    window.show();
    const RecordCursor &cursor = reading.cursor();
    const auto toFirst = [&] { reading.step(ReadingSession::Direction::First); };
    const QString bodies = bookFolder(options, name) + QStringLiteral("/bodies.txt");
    const QString notes = bookFolder(options, name) + QStringLiteral("/notes.txt");

    if (limit || name == QLatin1String("sample") || name == kjvName) {
        const Criteria middle = Criteria::equal(BookField::Id, qint64(sections / 2));
        const double compose = timed(options.runs, [&] { reading.recompose(); },
                                     [&] { reading.find(middle, ReadingSession::Direction::First); });
        table.push_back({QStringLiteral("compose a ten-section page"), bookLabel(name), compose, {}, -1,
                         limit ? QStringLiteral("<= 5 ms") : QString(), !limit || compose <= 5});
        // Page 400 is past the book's last page, so the seek tries it and all ten pages after it.
        const double seek = timed(options.runs, [&] { window.navigation().seekPage(400, PageNavigation::SeekFrom::GotoPage); });
        table.push_back({QStringLiteral("page search, full ten-page fallback"), bookLabel(name), seek, {}, -1,
                         limit ? QStringLiteral("<= 5 ms") : QString(), !limit || seek <= 5});
        const double walk = timed(options.runs, [&] { HeadersWindow headers(room); }, toFirst);
        table.push_back({QStringLiteral("headers walk of 500"), bookLabel(name), walk, {}, -1,
                         limit ? QStringLiteral("<= 5 ms") : QString(), !limit || walk <= 5});
        // The same 500 moves and field reads on a cursor no window listens to: the store's share.
        RecordCursor walker;
        walker.setDatabaseName(cursor.databaseName());
        walker.refresh();
        qsizetype shown = 0;
        const double moves = timed(options.runs, [&] {
            for (int line = 0; line < 500 && !walker.eof(); ++line) {
                shown += walker.field(BookField::Id).toLongLong() + walker.field(BookField::Page).toLongLong();
                shown += walker.field(BookField::Body).toString().trimmed().left(70).size();
                walker.moveNext();
            }
        }, [&] { walker.moveFirst(); });
        if (shown == 0)
            progress(QStringLiteral("the store walk read nothing on %1").arg(name));
        table.push_back({QStringLiteral("headers walk of 500, store moves alone"), bookLabel(name), moves, {}, -1, {}, true});
        // What the headers index will read once it reads in one statement: 500 sections from the
        // middle of the book, without moving the cursor.
        std::vector<BookSection> read;
        const int from = walker.recordCount() / 2;
        const double sectionsFrom = timed(options.runs, [&] { walker.sectionsFrom(from, 500, read); });
        if (int(read.size()) != std::min(500, walker.recordCount() - from))
            progress(QStringLiteral("sectionsFrom read %1 sections on %2").arg(read.size()).arg(name));
        table.push_back({QStringLiteral("headers walk of 500, one statement (sectionsFrom)"), bookLabel(name),
                         sectionsFrom, {}, -1, limit ? QStringLiteral("<= 5 ms") : QString(),
                         !limit || sectionsFrom <= 5});
        toFirst();
        const QVariant original = reading.page().note;
        int k = 0;
        const double write = timed(options.runs, [&] {
            reading.setNote(QStringLiteral("A note written by the benchmark, number %1.").arg(++k));
            reading.saveNote();
        }, toFirst);
        toFirst();
        reading.setNote(original);
        reading.saveNote();
        table.push_back({QStringLiteral("note write (durable commit)"), bookLabel(name), write, {}, -1,
                         limit ? QStringLiteral("<= 15 ms") : QString(), !limit || write <= 15});
    }

    // Find presses through the main window's own controls, from the first page each time.
    const auto press = [&](const QString &text) {
        window.findBox()->setText(text);
        window.findButton(0)->click();
    };
    const auto fromStart = [&] {
        toFirst();
        window.pagePane()->setSelection(0, 0);
    };
    window.findOption(1)->setChecked(true);
    const double absent = timed(options.runs, [&] { press(QLatin1StringView(BenchBook::absentWord)); }, fromStart);
    searchRow(QStringLiteral("Find, no match"), name, sections, absent, QStringLiteral("grep"),
              grepMs(options, {QLatin1StringView(BenchBook::absentWord)}, bodies), limit);
    const double absentCommon =
        timed(options.runs, [&] { press(QLatin1StringView(BenchBook::absentCommonWord)); }, fromStart);
    searchRow(QStringLiteral("Find, no match, common trigrams"), name, sections, absentCommon, QStringLiteral("grep"),
              grepMs(options, {QLatin1StringView(BenchBook::absentCommonWord)}, bodies), limit);
    const double rare = timed(options.runs, [&] { press(QLatin1StringView(BenchBook::rareWord)); }, fromStart);
    searchRow(QStringLiteral("Find Next to a rare word"), name, sections, rare, QStringLiteral("grep"),
              grepMs(options, {QLatin1StringView(BenchBook::rareWord)}, bodies), limit);
    // Two letters are too few for the index: the plain scan decides every section.
    const double shortText = timed(options.runs, [&] { press(QStringLiteral("zq")); }, fromStart);
    searchRow(QStringLiteral("Find, no match, two letters (scan)"), name, sections, shortText, QStringLiteral("grep"),
              grepMs(options, {QStringLiteral("zq")}, bodies), limit);

    const auto runQuery = [&](const Query &query) { reading.narrow(query); };
    const auto wholeBook = [&] { reading.unNarrow(); };
    const double orQuery = timed(options.runs, [&] { runQuery(sevenTerms(orTerms, Query::Connector::Or)); }, wholeBook);
    searchRow(QStringLiteral("query, seven terms OR"), name, sections, orQuery, QStringLiteral("grep -e x7"),
              grepMs(options, orTerms, bodies), limit);
    const double andQuery = timed(options.runs, [&] { runQuery(sevenTerms(andTerms, Query::Connector::And)); }, wholeBook);
    searchRow(QStringLiteral("query, seven terms AND"), name, sections, andQuery, QStringLiteral("grep -e x7"),
              grepMs(options, andTerms, bodies), limit);
    wholeBook();

    // The feast wizard's topic search runs on a cursor of its own, as the wizard's does.
    RecordCursor feast;
    feast.setDatabaseName(cursor.databaseName());
    Query topic;
    topic.terms.push_back({Query::Connector::And, Criteria::like(BookField::Body, QStringLiteral("*%1*").arg(QLatin1StringView(BenchBook::rareWord)))});
    const double feastMs = timed(options.runs, [&] {
        feast.setRecordSource(RecordSource::fromQuery(topic));
        feast.refresh();
    }, [&] {
        feast.setRecordSource(RecordSource::wholeTable());
        feast.refresh();
    });
    searchRow(QStringLiteral("feast topic search"), name, sections, feastMs, QStringLiteral("grep"),
              grepMs(options, {QLatin1StringView(BenchBook::rareWord)}, bodies), limit);

    const Criteria note = Criteria::like(BookField::Note, QStringLiteral("*%1*").arg(QLatin1StringView(BenchBook::noteWord)));
    const double noteMs = timed(options.runs, [&] { reading.find(note, ReadingSession::Direction::First); }, toFirst);
    searchRow(QStringLiteral("note search (Find First)"), name, sections, noteMs, QStringLiteral("grep"),
              grepMs(options, {QLatin1StringView(BenchBook::noteWord)}, notes), limit);
    window.hide();
}

void printTable(const Options &options)
{
    out << "Lumivane benchmark: " << QThread::idealThreadCount() << " cores, median of " << options.runs
        << " runs each\n\n";
    out << "| figure | book | Lumivane | reference | ratio | goal | met |\n|---|---|---|---|---|---|---|\n";
    for (const Row &row : table) {
        const QString value = QString::number(row.value, 'f', row.value < 10 ? 2 : 1) + QLatin1Char(' ') + row.unit;
        QString reference = QStringLiteral("-");
        QString ratio = QStringLiteral("-");
        if (row.referenceValue >= 0) {
            reference = row.reference + QLatin1Char(' ') + QString::number(row.referenceValue, 'f', row.referenceValue < 10 ? 2 : 1)
                        + QLatin1Char(' ') + row.unit;
            if (row.referenceValue > 0)
                ratio = QString::number(row.value / row.referenceValue, 'f', 2);
        }
        out << "| " << row.figure << " | " << row.book << " | " << value << " | " << reference << " | " << ratio
            << " | " << (row.goal.isEmpty() ? QStringLiteral("-") : row.goal) << " | "
            << (row.goal.isEmpty() ? QStringLiteral("-") : (row.met ? QStringLiteral("yes") : QStringLiteral("NO")))
            << " |\n";
    }
    if (options.sizes.size() >= 2) {
        const int smallest = options.sizes.front(), largest = options.sizes.back();
        out << "\nGrowth from " << smallest << " to " << largest << " sections (x"
            << QString::number(double(largest) / smallest, 'f', 1)
            << "): the exponent k in time ~ size^k; below 1 is sub-linear\n\n";
        out << "| search |";
        for (int sections : options.sizes)
            out << " " << sections << " |";
        out << " k | goal |\n|---|";
        for (qsizetype i = 0; i < options.sizes.size(); ++i)
            out << "---|";
        out << "---|---|\n";
        for (const auto &[figure, points] : curve) {
            if (!points.count(smallest) || !points.count(largest))
                continue;
            out << "| " << figure << " |";
            for (int sections : options.sizes)
                out << " " << QString::number(points.count(sections) ? points.at(sections) : 0, 'f', 2) << " ms |";
            const double k = std::log(points.at(largest) / points.at(smallest)) / std::log(double(largest) / smallest);
            out << " " << QString::number(k, 'f', 2) << " |";
            if (figure == QLatin1String("Find Next to a rare word"))
                out << (k < 1 ? " sub-linear: yes" : " sub-linear: NO") << " |";
            else
                out << " - |";
            out << "\n";
        }
    }
    out.flush();
}

Options parse(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &key = arguments[i];
        const QString &value = arguments[i + 1];
        if (key == QLatin1String("--work"))
            options.work = value;
        else if (key == QLatin1String("--bin"))
            options.binaries = value;
        else if (key == QLatin1String("--display"))
            options.display = value;
        else if (key == QLatin1String("--kjv-source"))
            options.kjvSource = value;
        else if (key == QLatin1String("--compare"))
            options.compare = value;
        else if (key == QLatin1String("--only"))
            options.only = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (key == QLatin1String("--runs"))
            options.runs = value.toInt();
        else if (key == QLatin1String("--sizes")) {
            options.sizes.clear();
            for (const QString &size : value.split(QLatin1Char(',')))
                options.sizes << size.toInt();
        }
    }
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().size() >= 3 && app.arguments().at(1) == QLatin1String("--speech-cold"))
        return SpeechBench::coldRun(app.arguments().at(2), app.arguments().contains(QLatin1String("--qt")));
    Options options = parse(app.arguments());
    if (options.work.isEmpty() || options.binaries.isEmpty() || options.runs < 1 || options.sizes.isEmpty()) {
        std::fprintf(stderr, "usage: lumivane_bench --work DIR --bin DIR [--display :N] [--runs N] [--sizes a,b,c] "
                             "[--kjv-source FILE]\n");
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", (options.work + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (options.work + QStringLiteral("/state")).toLocal8Bit());
    QDir().mkpath(options.work + QStringLiteral("/home"));
    // The highlights need only the sample book; asked for alone, they need none of the others made.
    if (options.wants("highlights"))
        HighlightBench::run(QStringLiteral(LUMIVANE_SAMPLE_BOOK), options.work, options.runs);
    if (options.only == QStringList{QStringLiteral("highlights")})
        return 0;
    if (!prepareBooks(options))
        return 1;
    const QString limit = sizeName(options.sizes.back());
    QStringList platforms{QStringLiteral("offscreen")};
    if (!options.display.isEmpty())
        platforms << QStringLiteral("xcb");
    for (const QString &platform : platforms) {
        for (const QString &name : {QStringLiteral("sample"), kjvName, limit}) {
            if (!options.wants("start"))
                break;
            progress(QStringLiteral("start-up on %1, %2").arg(name, platform));
            measureStart(options, name, platform);
        }
        for (const QString &name : {QStringLiteral("sample"), kjvName}) {
            if (!options.wants("start-parts"))
                break;
            progress(QStringLiteral("what the reader adds to the floor on %1, %2").arg(name, platform));
            measureStartParts(options, name, platform);
        }
        for (const QString &name : {QStringLiteral("sample"), kjvName, limit}) {
            if (!options.wants("first-open"))
                break;
            progress(QStringLiteral("first open without the index on %1, %2").arg(name, platform));
            measureFirstOpen(options, name, platform, false);
            progress(QStringLiteral("a copy new to this place of %1, %2").arg(name, platform));
            measureFirstOpen(options, name, platform, true);
        }
    }
    for (const QString &name : {QStringLiteral("sample"), kjvName, limit}) {
        if (!options.wants("build"))
            break;
        progress(QStringLiteral("background index build on %1").arg(name));
        measureBackgroundBuild(options, name);
    }
    if (options.wants("reader")) {
        progress(QStringLiteral("reader actions on the sample book"));
        measureReader(options, QStringLiteral("sample"), 184, false);
        progress(QStringLiteral("reader actions on the KJV book"));
        measureReader(options, kjvName, kjvSections, false);
        for (int sections : options.sizes) {
            progress(QStringLiteral("reader actions on %1 sections").arg(sections));
            measureReader(options, sizeName(sections), sections, sections == options.sizes.back());
        }
    }
    if (options.wants("history")) {
        for (const QString &name : {QStringLiteral("sample"), kjvName, limit}) {
            progress(QStringLiteral("note saves with their history on %1").arg(name));
            for (const SectionListFigure &f : measureNoteHistory(options.work, bookPath(options, name), bookLabel(name),
                                                                 options.runs))
                table.push_back({f.figure, f.book, f.value, f.reference, f.referenceValue, f.goal, f.met});
        }
    }
    if (options.wants("sections")) {
        progress(QStringLiteral("the section list of a book of verses"));
        const std::vector<std::pair<QString, QString>> books{
            {bookLabel(QStringLiteral("sample")), bookPath(options, QStringLiteral("sample"))},
            {bookLabel(kjvName), bookPath(options, kjvName)},
            {bookLabel(limit), bookPath(options, limit)}};
        for (const SectionListFigure &f : measureSectionList(options.work, options.runs, books))
            table.push_back({f.figure, f.book, f.value, f.reference, f.referenceValue, f.goal, f.met, f.unit});
    }
    printTable(options);
    if (options.wants("findall")) {
        // The book of verses the searches that forgive are held to, then the limit book.
        for (const QString &name : {kjvName, limit})
            FindAllBench::run(bookPath(options, name), bookFolder(options, name) + QStringLiteral("/bodies.txt"),
                              options.runs);
    }
    if (options.wants("epub"))
        EpubBench::run(options.kjvSource, options.work, options.binaries + QStringLiteral("/makebook"), options.runs);
    // Last: its sound server points this process at a home of its own.
    if (options.wants("speech"))
        SpeechBench::run(QCoreApplication::applicationFilePath(), bookFolder(options, QStringLiteral("sample")),
                         options.runs);
    return 0;
}
