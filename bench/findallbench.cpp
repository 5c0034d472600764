#include "findallbench.h"

#include "median.h"
#include "processrun.h"
#include "silentui.h"

#include "app/bookopening.h"
#include "common/roomcontext.h"
#include "common/session.h"
#include "findall/findallmodel.h"
#include "findall/findallwindow.h"
#include "reader/mainwindow.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Timing
{
    double firstMs = 0;
    double wholeMs = 0;
    double drawnMs = 0;
    int found = 0;
};

// Calls `drawn` once the list has been painted after `arm()`: the paint that follows the search's
// end shows the rows laid out, with the list's scroll bar as long as the whole list.
class DrawnWatch : public QObject
{
public:
    DrawnWatch(QWidget *viewport, std::function<void()> drawn) : m_drawn(std::move(drawn))
    {
        viewport->installEventFilter(this);
    }
    void arm() { m_armed = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_armed && event->type() == QEvent::Paint) {
            m_armed = false;
            // Once this paint is done: the call comes from the next turn of the event loop.
            QMetaObject::invokeMethod(this, m_drawn, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_drawn;
    bool m_armed = false;
};

// One search as the reader starts it: the text typed into the window's box, the list filled by the
// window's own event loop, until the window says the search is over, and on until the list is drawn.
Timing searchOnce(FindAllWindow &window, const QString &word)
{
    Timing timing;
    bool first = false;
    QEventLoop loop;
    const auto start = Clock::now();
    const QMetaObject::Connection rows = QObject::connect(&window.model(), &QAbstractItemModel::rowsInserted, &loop, [&] {
        if (!first) {
            first = true;
            timing.firstMs = msSince(start);
        }
    });
    DrawnWatch drawn(window.list()->viewport(), [&] {
        timing.drawnMs = msSince(start);
        loop.quit();
    });
    const QMetaObject::Connection done = QObject::connect(&window, &FindAllWindow::searchFinished, &loop, [&](int count) {
        timing.wholeMs = msSince(start);
        timing.found = count;
        drawn.arm();
        // A list that did not change (nothing found again) has no paint to wait for: one is asked for,
        // which joins the one new rows have already asked for.
        window.list()->viewport()->update();
    });
    // A timer of this call's own: a single shot would stay alive for its whole minute after the search.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(60000);
    window.findBox()->setText(word);
    loop.exec();
    QObject::disconnect(rows);
    QObject::disconnect(done);
    return timing;
}

// The heap in use (the bytes malloc has handed out and not had back, mapped blocks included) and the
// resident set, in KiB.
struct Memory
{
    double heapKiB = 0;
    double residentKiB = 0;
};

Memory memoryNow()
{
    const struct mallinfo2 info = mallinfo2();
    Memory memory;
    memory.heapKiB = double(info.uordblks + info.hblkhd) / 1024;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2)
            memory.residentKiB = double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024;
        std::fclose(statm);
    }
    return memory;
}

} // namespace

namespace FindAllBench {

void run(const QString &bookPath, const QString &bodiesPath, int runs)
{
    // A word in every section, and one in four sections of five: the list as long as it gets, and long.
    const QStringList words{QStringLiteral("the"), QStringLiteral("trust")};
    std::fprintf(stderr, "Find All on %s\n", qPrintable(bookPath));

    SilentUi ui;
    Session session;
    InitTables(session);
    ReadingSession reading(session.display.values());
    MainWindow window(session, ui, reading);
    BookPlaces places = BookPlaces::fromEnvironment(QString());
    places.dataHome = QFileInfo(bookPath).path() + QStringLiteral("/..");
    places.dataDirs = {};
    if (!LoadDataBase(places, ui, reading) || !openBook(ui, reading)) {
        std::fprintf(stderr, "the reader could not open %s\n", qPrintable(bookPath));
        return;
    }
    window.load();
    window.show();
    const BookReader book(reading);
    FindAllWindow findAll(RoomContext{session, ui, reading, window.shell(), book}, &window);
    findAll.show();

    QTextStream out(stdout);
    out << "\nFind All, " << reading.sectionCount() << " sections, median of " << runs << " runs\n\n";
    out << "| figure | Lumivane | reference | ratio | goal | met |\n|---|---|---|---|---|---|\n";
    // Each row: the boxes ticked, the text, the word grep looks for, and the goal as a ratio to grep.
    struct Row
    {
        const char *how;
        bool accents, forms, best;
        QString text, grepWord;
        double goal;
    };
    const std::vector<Row> rows{
        {"exactly", false, false, false, words[0], words[0], 1},
        {"exactly", false, false, false, words[1], words[1], 1},
        {"ignoring accents", true, false, false, words[0], words[0], 1},
        {"ignoring accents", true, false, false, words[1], words[1], 1},
        {"word forms, two words", true, true, false, QStringLiteral("trust lord"), QStringLiteral("trust"), 1},
        {"word forms, NEAR", true, true, false, QStringLiteral("trust NEAR lord"), QStringLiteral("trust"), 1},
        {"best matches first", true, false, true, QStringLiteral("the LORD"), QStringLiteral("the LORD"), 2},
    };
    // BENCH_FINDALL_ROWS=exactly (say) runs only the rows whose way of searching names it.
    const QString only = qEnvironmentVariable("BENCH_FINDALL_ROWS");
    for (const Row &row : rows) {
        findAll.ignoreAccentsBox()->setChecked(row.accents);
        findAll.wordFormsBox()->setChecked(row.forms);
        findAll.bestFirstBox()->setChecked(row.best);
        if (!only.isEmpty() && !QString::fromLatin1(row.how).contains(only))
            continue;
        std::vector<double> first, whole, drawn;
        int found = 0;
        searchOnce(findAll, row.text); // the book's pages into the cache, the search threads' connections opened
        const QStringList grep{QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-F"), row.grepWord, bodiesPath};
        ProcessRun counted = runProcess(QStringLiteral("/usr/bin/grep"), grep, {}, true); // warms the file cache
        std::vector<double> grepMs;
        // The search and grep in turn, round by round, so that both meet the same machine.
        for (int i = 0; i < runs; ++i) {
            findAll.findBox()->clear();
            const Timing timing = searchOnce(findAll, row.text);
            first.push_back(timing.firstMs);
            whole.push_back(timing.wholeMs);
            drawn.push_back(timing.drawnMs);
            found = timing.found;
            counted = runProcess(QStringLiteral("/usr/bin/grep"), grep, {}, true);
            grepMs.push_back(counted.seconds * 1000);
        }
        const double wholeMs = median(whole), firstMs = median(first), drawnMs = median(drawn),
                     referenceMs = median(grepMs);
        out << "| " << row.how << " \"" << row.text << "\": whole list, " << found << " sections (grep counts "
            << counted.output.trimmed() << ") | " << QString::number(wholeMs, 'f', 1) << " ms | grep -c -i -F \""
            << row.grepWord << "\" " << QString::number(referenceMs, 'f', 1) << " ms | "
            << QString::number(wholeMs / referenceMs, 'f', 2) << " | <= " << row.goal << " x grep | "
            << (wholeMs <= row.goal * referenceMs ? "yes" : "NO") << " |\n";
        out << "| " << row.how << " \"" << row.text << "\": whole list drawn | " << QString::number(drawnMs, 'f', 1)
            << " ms | grep " << QString::number(referenceMs, 'f', 1) << " ms | " << QString::number(drawnMs / referenceMs, 'f', 2)
            << " | - | - |\n";
        out << "| " << row.how << " \"" << row.text << "\": first line shown | " << QString::number(firstMs, 'f', 1)
            << " ms | - | - | <= 50 ms | " << (firstMs <= 50 ? "yes" : "NO") << " |\n";
    }
    // Memory over 50 searches of the commonest word, each with the whole list shown: what the first
    // keeps, and what each one after it adds.
    for (const bool accents : {false, true}) {
        if (!only.isEmpty() && !QStringLiteral("memory").contains(only))
            break;
        findAll.ignoreAccentsBox()->setChecked(accents);
        findAll.wordFormsBox()->setChecked(false);
        findAll.bestFirstBox()->setChecked(false);
        findAll.findBox()->clear();
        QCoreApplication::processEvents();
        constexpr int searches = 50;
        const Memory before = memoryNow();
        std::vector<Memory> after;
        for (int i = 0; i < searches; ++i) {
            findAll.findBox()->clear();
            searchOnce(findAll, words[0]);
            after.push_back(memoryNow());
        }
        const char *how = accents ? "ignoring accents" : "exactly";
        const double heapGrowth = (after.back().heapKiB - after.front().heapKiB) / (searches - 1);
        const double residentGrowth = (after.back().residentKiB - after.front().residentKiB) / (searches - 1);
        out << "| memory, " << searches << " searches " << how << " \"" << words[0] << "\": heap in use before / after the first / after the last | "
            << QString::number(before.heapKiB / 1024, 'f', 1) << " / " << QString::number(after.front().heapKiB / 1024, 'f', 1)
            << " / " << QString::number(after.back().heapKiB / 1024, 'f', 1) << " MiB | - | - | flat after the first | "
            << (heapGrowth <= 1 ? "yes" : "NO") << " (" << QString::number(heapGrowth, 'f', 1) << " KiB a search) |\n";
        out << "| memory, " << searches << " searches " << how << ": resident before / after the first / after the last | "
            << QString::number(before.residentKiB / 1024, 'f', 1) << " / "
            << QString::number(after.front().residentKiB / 1024, 'f', 1) << " / "
            << QString::number(after.back().residentKiB / 1024, 'f', 1) << " MiB | - | - | flat after the first | "
            << (residentGrowth <= 1 ? "yes" : "NO") << " (" << QString::number(residentGrowth, 'f', 1) << " KiB a search) |\n";
    }
    // Did you mean: a word in no section, the search and its suggestions together.
    if (!only.isEmpty() && !QStringLiteral("did you mean").contains(only)) {
        findAll.close();
        window.hide();
        return;
    }
    findAll.ignoreAccentsBox()->setChecked(true);
    findAll.wordFormsBox()->setChecked(false);
    findAll.bestFirstBox()->setChecked(false);
    std::vector<double> suggested;
    for (int i = 0; i < runs; ++i) {
        findAll.findBox()->clear();
        suggested.push_back(searchOnce(findAll, QStringLiteral("rightousness")).wholeMs);
    }
    out << "| did you mean, \"rightousness\" in no section: " << findAll.suggestionLine()->accessibleName()
        << " | " << QString::number(median(suggested), 'f', 1) << " ms | - | - | < 50 ms | "
        << (median(suggested) < 50 ? "yes" : "NO") << " |\n";
    out.flush();
    findAll.close();
    window.hide();
}

} // namespace FindAllBench
