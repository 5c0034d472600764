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
#include <memory>

namespace {

constexpr int verseCount = 31102;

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
    if (QFileInfo::exists(path))
        return {};
    QDir().mkpath(QFileInfo(path).path());
    if (StoreResult created = BookConnection::createEmpty(path); !created)
        return created.message();
    std::vector<BookSection> sections;
    sections.reserve(verseCount);
    for (int n = 1; n <= verseCount; ++n) {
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

double outlineMs(const QString &path, int runs)
{
    RecordCursor cursor;
    cursor.setDatabaseName(path);
    if (!cursor.refresh())
        return -1;
    BookOutline outline;
    cursor.readOutline(outline); // warms the file cache
    return timedMs(runs, [&] { cursor.readOutline(outline); });
}

} // namespace

std::vector<SectionListFigure> measureSectionList(const QString &work, int runs, const QString &limitBook)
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
    const double outline = outlineMs(path, runs);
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
    byItems.reset();
    const double opening = timedMs(runs, [&] {
        list->showPopup();
        QCoreApplication::processEvents();
    }, [&] {
        list->hidePopup();
        QCoreApplication::processEvents();
    });
    list->hidePopup();

    figures.push_back({QStringLiteral("section list at open: outline read"), book, outline, {}, -1, {}, true});
    figures.push_back({QStringLiteral("section list at open: list filled"), book, fill,
                       QStringLiteral("%1 addItem").arg(verseCount), items, {}, true});
    figures.push_back({QStringLiteral("section list at open: outline read + list filled"), book, outline + fill, {}, -1,
                       QStringLiteral("<= 50 ms"), outline + fill <= 50});
    figures.push_back({QStringLiteral("section list opened (drop-down shown)"), book, opening, {}, -1, {}, true});
    if (!limitBook.isEmpty())
        figures.push_back({QStringLiteral("section list at open: outline read"), QStringLiteral("limit book"),
                           outlineMs(limitBook, runs), {}, -1, {}, true});
    window.hide();
    return figures;
}
