// lumivane_bench: every figure of the reader's speed next to its reference and its goal, in one table.
// Run by scripts/bench.sh, never by the tests.
#include "benchbook.h"
#include "findallbench.h"
#include "median.h"
#include "processrun.h"
#include "sectionlist.h"
#include "silentui.h"

#include "app/bookopening.h"
#include "common/roomcontext.h"
#include "common/session.h"
#include "common/textbox.h"
#include "reader/mainwindow.h"
#include "reader/pagenavigation.h"
#include "reading/readingsession.h"
#include "search/headerswindow.h"
#include "search/searchtools.h"
#include "store/criteria.h"
#include "store/recordcursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <QThread>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

struct Options
{
    QString work;        // where the books and their texts are kept between runs
    QString binaries;    // bench_bare and bench_reader
    QString display;     // an X display for the xcb runs, empty to skip them
    QList<int> sizes{1840, 18400, 32767};
    int runs = 11;
};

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
    return name == QLatin1String("sample") ? QStringLiteral("sample (184)") : name.mid(1);
}

bool prepareBooks(const Options &options)
{
    const QString sample = bookPath(options, QStringLiteral("sample"));
    QDir().mkpath(QFileInfo(sample).path());
    if (!QFileInfo::exists(sample) && !QFile::copy(QStringLiteral(LUMIVANE_SAMPLE_BOOK), sample)) {
        progress(QStringLiteral("cannot copy the sample book %1").arg(QStringLiteral(LUMIVANE_SAMPLE_BOOK)));
        return false;
    }
    for (int sections : options.sizes) {
        const QString path = bookPath(options, sizeName(sections));
        if (QFileInfo::exists(path))
            continue;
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
    QStringList names{QStringLiteral("sample")};
    for (int sections : options.sizes)
        names << sizeName(sections);
    for (const QString &name : names) {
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

QStringList startEnvironment(const Options &options, const QString &name, const QString &platform)
{
    QStringList environment{QStringLiteral("QT_QPA_PLATFORM=") + platform,
                            QStringLiteral("XDG_DATA_HOME=") + bookFolder(options, name),
                            QStringLiteral("XDG_DATA_DIRS=") + options.work + QStringLiteral("/nowhere"),
                            QStringLiteral("XDG_CONFIG_HOME=") + options.work + QStringLiteral("/config"),
                            QStringLiteral("HOME=") + options.work + QStringLiteral("/home")};
    if (platform == QLatin1String("xcb"))
        environment << QStringLiteral("DISPLAY=") + options.display;
    return environment;
}

// Start-up: the bare program and the reader, run in turn so that both meet the same machine state.
void measureStart(const Options &options, const QString &name, const QString &platform)
{
    const QStringList environment = startEnvironment(options, name, platform);
    const QString bare = options.binaries + QStringLiteral("/bench_bare");
    const QString reader = options.binaries + QStringLiteral("/bench_reader");
    // One untimed run of each, so that the first timed run does not pay for a cold disk cache.
    runProcess(bare, {}, environment);
    runProcess(reader, {}, environment);
    std::vector<double> bareTimes, readerTimes, bareMemory, readerMemory;
    for (int i = 0; i < options.runs; ++i) {
        const ProcessRun b = runProcess(bare, {}, environment);
        const ProcessRun r = runProcess(reader, {}, environment);
        if (!b.ok || !r.ok) {
            progress(QStringLiteral("a start-up run failed on %1 (%2)").arg(name, platform));
            return;
        }
        bareTimes.push_back(b.seconds * 1000);
        readerTimes.push_back(r.seconds * 1000);
        bareMemory.push_back(double(b.peakKiB) / 1024);
        readerMemory.push_back(double(r.peakKiB) / 1024);
    }
    const double bareMs = median(bareTimes), readerMs = median(readerTimes);
    const bool sample = name == QLatin1String("sample");
    const double factor = sample ? 1.5 : 2.0;
    table.push_back({QStringLiteral("start to first page, ") + platform, bookLabel(name), readerMs,
                     QStringLiteral("bare Qt window"), bareMs,
                     QStringLiteral("<= %1 x bare").arg(factor), readerMs <= factor * bareMs});
    const double bareMiB = median(bareMemory), readerMiB = median(readerMemory);
    Row memory{QStringLiteral("peak memory at start, ") + platform, bookLabel(name), readerMiB,
               QStringLiteral("bare Qt window"), bareMiB, {}, true, QStringLiteral("MiB")};
    if (sample) {
        memory.goal = QStringLiteral("<= 1.3 x bare");
        memory.met = readerMiB <= 1.3 * bareMiB;
    } else {
        memory.goal = QStringLiteral("<= bare + 40 MiB");
        memory.met = readerMiB <= bareMiB + 40;
    }
    table.push_back(memory);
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
    session.display.ParagraphsPerPage = 10;
    ReadingSession reading(session.display);
    MainWindow window(session, ui, reading);
    const RoomContext room{session, ui, reading, window.shell()};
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
    const auto toFirst = [&] { reading.step(ReadingSession::Step::First); };
    const QString bodies = bookFolder(options, name) + QStringLiteral("/bodies.txt");
    const QString notes = bookFolder(options, name) + QStringLiteral("/notes.txt");

    if (limit || name == QLatin1String("sample")) {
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
    const double rare = timed(options.runs, [&] { press(QLatin1StringView(BenchBook::rareWord)); }, fromStart);
    searchRow(QStringLiteral("Find Next to a rare word"), name, sections, rare, QStringLiteral("grep"),
              grepMs(options, {QLatin1StringView(BenchBook::rareWord)}, bodies), limit);
    // Two letters are too few for the index: the plain scan decides every section.
    const double shortText = timed(options.runs, [&] { press(QStringLiteral("zq")); }, fromStart);
    searchRow(QStringLiteral("Find, no match, two letters (scan)"), name, sections, shortText, QStringLiteral("grep"),
              grepMs(options, {QStringLiteral("zq")}, bodies), limit, false);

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
    Options options = parse(app.arguments());
    if (options.work.isEmpty() || options.binaries.isEmpty() || options.runs < 1 || options.sizes.isEmpty()) {
        std::fprintf(stderr, "usage: lumivane_bench --work DIR --bin DIR [--display :N] [--runs N] [--sizes a,b,c]\n");
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", (options.work + QStringLiteral("/config")).toLocal8Bit());
    QDir().mkpath(options.work + QStringLiteral("/home"));
    if (!prepareBooks(options))
        return 1;
    const QString limit = sizeName(options.sizes.back());
    QStringList platforms{QStringLiteral("offscreen")};
    if (!options.display.isEmpty())
        platforms << QStringLiteral("xcb");
    for (const QString &platform : platforms) {
        for (const QString &name : {QStringLiteral("sample"), limit}) {
            progress(QStringLiteral("start-up on %1, %2").arg(name, platform));
            measureStart(options, name, platform);
        }
    }
    progress(QStringLiteral("reader actions on the sample book"));
    measureReader(options, QStringLiteral("sample"), 184, false);
    for (int sections : options.sizes) {
        progress(QStringLiteral("reader actions on %1 sections").arg(sections));
        measureReader(options, sizeName(sections), sections, sections == options.sizes.back());
    }
    progress(QStringLiteral("the section list of a book of verses"));
    for (const SectionListFigure &f : measureSectionList(options.work, options.runs, bookPath(options, limit)))
        table.push_back({f.figure, f.book, f.value, f.reference, f.referenceValue, f.goal, f.met});
    printTable(options);
    FindAllBench::run(bookPath(options, limit), bookFolder(options, limit) + QStringLiteral("/bodies.txt"), options.runs);
    return 0;
}
