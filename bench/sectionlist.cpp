/*
 * Measures what a book's outline and section list cost, through a real main window on a generated
 * book of verses. The book is built once and reused, then opened in a reading session that the
 * window shows; filling, opening and first opening of the list are each timed on that one window,
 * so every step leaves the popup closed for the next. The outline itself is read apart from the
 * window, through a cursor of its own, for the verses and then for each book given. The results
 * come back as rows of figures.
 */
#include "sectionlist.h"

#include "median.h"
#include "silentui.h"

#include "common/session.h"
#include "reader/mainwindow.h"
#include "reader/pagenavigation.h"
#include "reading/readingsession.h"
#include "store/bookconnection.h"
#include "store/bookoutline.h"
#include "store/recordcursor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <chrono>
#include <functional>
#include <malloc.h>
#include <memory>

namespace {

constexpr int verseCount = 31102;

// The clock covers only `action`; `prepare` runs before it in every round, untimed, to put things
// back to their starting state. With four runs of 3, 9, 4 and 5 ms the result is 4.5, and with no
// runs it is 0.
double timedMs(int runs, const std::function<void()> &action, const std::function<void()> &prepare = {})
{
    std::vector<double> values;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        action();
        values.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return median(values);
}

// Verses of about 130 characters, numbered chapter:verse, 29 to a page.
QString buildVerses(const QString &path)
{
    // A file already there is taken as it is, so a change to the verses shows only once the old
    // file is deleted.
    if (QFileInfo::exists(path))
        return {};
    QDir().mkpath(QFileInfo(path).path());
    if (StoreResult created = BookConnection::createEmpty(path); !created)
        return created.message();
    std::vector<BookSection> sections;
    sections.reserve(verseCount);
    for (int n = 1; n <= verseCount; ++n) {
        // Whole-number division from n - 1 gives the places: verse 30 is 1:30 on page 2, verse 31
        // is 2:1 on page 2, and the last, 31102, is 1037:22 on page 1073.
        sections.push_back({n, QStringLiteral("%1:%2").arg((n - 1) / 30 + 1).arg((n - 1) % 30 + 1), 1 + (n - 1) / 29,
                            QStringLiteral("Verse %1, which speaks of the morning and the evening, of the garden and "
                                           "the river, and of the light that comes after the night.")
                                .arg(n)});
    }
    BookConnection book;
    StoreResult written = book.open(path);
    if (written)
        written = book.insertSections(sections);
    return written ? QString() : written.message();
}

double heapKiB()
{
    const struct mallinfo2 info = mallinfo2();
    // Adds the blocks that malloc maps on their own, which the in-use count of its arenas leaves
    // out.
    return double(info.uordblks + info.hblkhd) / 1024;
}

// The outline read at open of a book known here (its facts kept), and the same with every numeral read
// (what a book new here, or the list opened, reads): the time, median of `runs`, and the heap it holds.
struct OutlineCost
{
    // A time below zero means the book could not be read, so nothing was measured.
    double knownMs = -1;
    double knownKiB = 0;
    double allMs = -1;
    double allKiB = 0;
};

OutlineCost outlineCost(const QString &path, int runs)
{
    OutlineCost cost;
    RecordCursor cursor;
    cursor.setDatabaseName(path);
    if (!cursor.refresh())
        return cost;
    {
        BookOutline outline;
        cursor.readOutline(outline); // warms the file cache, and learns the facts if this run is the first
    }
    // The growth is worked out while the outline is still alive, since its destructor runs only
    // after the return value is computed. Each call starts from a new outline, so the two figures
    // do not share memory already held.
    const auto held = [&](bool all) {
        BookOutline outline;
        const double before = heapKiB();
        cursor.readOutline(outline);
        if (all)
            outline.readNumerals();
        return heapKiB() - before;
    };
    cost.knownKiB = held(false);
    cost.allKiB = held(true);
    BookOutline outline;
    // One outline serves all the timed rounds, so each reading replaces what the round before left
    // in it.
    cost.knownMs = timedMs(runs, [&] { cursor.readOutline(outline); });
    cost.allMs = timedMs(runs, [&] {
        cursor.readOutline(outline);
        outline.readNumerals();
    });
    return cost;
}

} // namespace

std::vector<SectionListFigure> measureSectionList(const QString &work, int runs,
                                                  const std::vector<std::pair<QString, QString>> &books)
{
    std::vector<SectionListFigure> figures;
    const QString path = work + QStringLiteral("/verses/velluna/velluna.mdb");
    if (const QString error = buildVerses(path); !error.isEmpty()) {
        qWarning("the book of verses could not be built: %s", qPrintable(error));
        return figures;
    }
    const QString book = QString::number(verseCount) + QStringLiteral(" verses");

    SilentUi ui;
    Session session;
    InitTables(session);
    ReadingSession reading(session.display.values());
    MainWindow window(session, ui, reading);
    reading.setBookPath(path);
    window.load();
    window.show();
    if (!reading.open()) {
        qWarning("the book of verses could not be opened");
        return figures;
    }
    QComboBox *list = window.sectionList();
    // The verses go first because the loop below keeps the first outline time it gets, to add to
    // the time of filling the list.
    std::vector<std::pair<QString, QString>> outlined{{book, path}};
    outlined.insert(outlined.end(), books.begin(), books.end());
    // The events are processed inside the timed part, so work the filling leaves for the event
    // loop is counted too.
    const double fill = timedMs(runs, [&] {
        window.navigation().followBook();
        QCoreApplication::processEvents();
    });
    // What the list cost when it was filled one item at a time.
    std::unique_ptr<QComboBox> byItems;
    const double items = timedMs(runs, [&] {
        const BookOutline &outline = reading.outline();
        for (int row = 0; row < outline.sectionCount(); ++row)
            byItems->addItem(outline.numeral(row));
    }, [&] { byItems = std::make_unique<QComboBox>(&window); });
    // The last of the trial lists is a child of the window, so it is removed before the popup is
    // timed.
    byItems.reset();
    // Hiding comes in the untimed step, so each round opens a closed list.
    const double opening = timedMs(runs, [&] {
        list->showPopup();
        QCoreApplication::processEvents();
    }, [&] {
        list->hidePopup();
        QCoreApplication::processEvents();
    });
    list->hidePopup();
    // The first opening of the list of a book known here, which reads every numeral then.
    const double firstOpening = timedMs(runs, [&] {
        list->showPopup();
        QCoreApplication::processEvents();
    }, [&] {
        list->hidePopup();
        // Opening the book again, outside the clock, makes each round a first opening; without it
        // only the first round would have the numerals to read.
        reading.open();
        QCoreApplication::processEvents();
    });
    list->hidePopup();

    double outline = -1;
    for (const auto &[label, bookFile] : outlined) {
        const OutlineCost cost = outlineCost(bookFile, runs);
        if (outline < 0)
            outline = cost.knownMs;
        figures.push_back({QStringLiteral("outline at open, a book known here (facts kept)"), label, cost.knownMs,
                           QStringLiteral("every numeral read"), cost.allMs, QStringLiteral("off the first page"), true});
        figures.push_back({QStringLiteral("outline at open, heap held"), label, cost.knownKiB,
                           QStringLiteral("every numeral read"), cost.allKiB, {}, true, QStringLiteral("KiB")});
    }
    figures.push_back({QStringLiteral("section list at open: list filled"), book, fill,
                       QStringLiteral("%1 addItem").arg(verseCount), items, {}, true});
    // The goal is checked on the sum: 12 ms of outline and 30 ms of filling make 42 and meet it,
    // 25 and 30 make 55 and do not. The -1 says there is no reference to set beside it.
    figures.push_back({QStringLiteral("section list at open: outline read + list filled"), book, outline + fill, {}, -1,
                       QStringLiteral("<= 50 ms"), outline + fill <= 50});
    figures.push_back({QStringLiteral("section list opened (drop-down shown)"), book, opening, {}, -1, {}, true});
    figures.push_back({QStringLiteral("section list first opened, a known book (reads every numeral)"), book,
                       firstOpening, {}, -1, {}, true});
    window.hide();
    return figures;
}
