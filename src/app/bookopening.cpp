#include "app/bookopening.h"

#include "common/ui.h"
#include "import/accessconversion.h"
#include "import/accessfile.h"
#include "import/childaccessreader.h"
#include "reading/readingsession.h"
#include "store/bookconnection.h"
#include "store/bookschema.h"
#include "store/recordcursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

enum class Conversion { Declined, Done, Failed };

// `ending`: a failure ends the program (a book found at start), rather than leaving the open book open.
Conversion offerConversion(const QString &found, UiServices &ui, bool ending = true)
{
    AccessConversion conversion(found);
    // libmdb reads the old file in a child process where the converter is at hand, so that a damaged
    // file which crashes it cannot take the reader, or the reader's notes, down with it.
    if (const QString converter = ChildAccessReader::findConverter(QCoreApplication::applicationDirPath());
        !converter.isEmpty()) {
        conversion.setSectionReader([converter](const QString &access, std::vector<BookSection> *sections) {
            return ChildAccessReader::read(converter, access, sections);
        });
    }
    if (ui.showMessage({conversion.question(), MessageIcon::Question, MessageButtons::YesNo,
                        QString::fromLatin1(AppTitle::full)})
        != MessageAnswer::Yes)
        return Conversion::Declined;
    StoreResult converted;
    {
        BusyPointer busy(ui);
        converted = conversion.convertInPlace();
    }
    if (converted)
        return Conversion::Done;
    ui.showMessage({converted.message() + (ending ? QStringLiteral("\r\n\r\nLumivane will now close.") : QString()),
                    MessageIcon::Critical, MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
    return Conversion::Failed;
}

void closing(UiServices &ui, const QString &message)
{
    ui.showMessage({message + QStringLiteral("\r\n\r\nLumivane will now close."), MessageIcon::Critical,
                    MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
}

// Opens `found` on `probe` once it is known to be a book, converting a book of the earlier Windows
// edition once the reader agrees. False, after a message, when it is none.
bool probeBook(const QString &found, UiServices &ui, BookConnection &probe)
{
    // A book new to this place is read through after its first page is shown (the reading session's cursor).
    StoreResult opened = probe.open(found, BookConnection::WholeCheck::Later);
    if (!opened && AccessFile::isAccess(found)) {
        switch (offerConversion(found, ui)) {
        case Conversion::Failed: return false;
        case Conversion::Done: opened = probe.open(found, BookConnection::WholeCheck::Later); break;
        case Conversion::Declined: break;
        }
    }
    if (!opened) {
        closing(ui, opened.message());
        return false;
    }
    return true;
}

// True when the book at `path` is this reader's to open; false, marked as handed over, when another has it.
bool claimed(BookClaim *claim, const QString &path)
{
    if (!claim || !claim->take || claim->take(path))
        return true;
    claim->handedOver = true;
    return false;
}

} // namespace

bool loadNamedBook(const QString &path, UiServices &ui, ReadingSession &reading, BookClaim *claim,
                   const std::function<bool(const QString &folder)> &canWrite)
{
    const QString book = QFileInfo(path).absoluteFilePath();
    if (!claimed(claim, book))
        return false;
    BookConnection probe;
    if (!probeBook(book, ui, probe))
        return false;
    if (const QString folder = QFileInfo(book).absolutePath(); !canWrite(folder)) {
        closing(ui, QStringLiteral("The book %1 cannot be opened where it is: its folder %2 cannot be written, so "
                                   "the notes you write in it could not be saved. Copy the book to a folder of your "
                                   "own and open it from there.")
                        .arg(QDir::toNativeSeparators(book), QDir::toNativeSeparators(folder)));
        return false;
    }
    reading.adoptConnection(std::move(probe));
    return true;
}

bool checkChosenBook(const QString &path, UiServices &ui, BookConnection &probe,
                     const std::function<bool(const QString &folder)> &canWrite)
{
    StoreResult opened = probe.open(path);
    if (!opened && AccessFile::isAccess(path)) {
        switch (offerConversion(path, ui, false)) {
        case Conversion::Failed: return false;
        case Conversion::Done: opened = probe.open(path); break;
        case Conversion::Declined: return false;
        }
    }
    if (!opened) {
        ui.warn(opened.message());
        return false;
    }
    if (const QString folder = QFileInfo(path).absolutePath(); !canWrite(folder)) {
        probe.close();
        ui.warn(QStringLiteral("The book %1 cannot be opened where it is: its folder %2 cannot be written, so the "
                               "notes you write in it could not be saved. Copy the book to a folder of your own and "
                               "open it from there.")
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)));
        return false;
    }
    return true;
}

QString ownBookmarksPath(const QString &namedBook, const BookPlaces &places)
{
    if (namedBook.isEmpty())
        return {};
    const QString named = QFileInfo(namedBook).canonicalFilePath();
    for (const QString &standard : {locateBook(places), places.userBookPath()}) {
        if (!standard.isEmpty() && QFileInfo(standard).canonicalFilePath() == named)
            return {};
    }
    return named.isEmpty() ? QFileInfo(namedBook).absoluteFilePath() : named;
}

bool LoadDataBase(const BookPlaces &places, UiServices &ui, ReadingSession &reading, BookClaim *claim)
{
    const QString fatal = QStringLiteral("Unable to find: ") + QLatin1String(BookSchema::fileName)
                          + QStringLiteral("\r\n\r\nPlease make sure it is in the same directory as this program.");
    const QString found = locateBook(places);
    // locateBook has tested that the book is there, by opening it; once is enough.
    if (found.isEmpty()) {
        ui.showMessage({fatal, MessageIcon::Critical, MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
        return false;
    }

    if (!claimed(claim, found))
        return false;
    // The copy the reader will write to, when the book found cannot be, is claimed before it is made.
    // Asked once: finding out makes and removes a file in the book's folder.
    const bool writableFolder = canWriteFolder(QFileInfo(found).absolutePath());
    if (!writableFolder && !claimed(claim, places.userBookPath()))
        return false;

    // Check the file is a book before anything is written to it, or copied from it.
    BookConnection probe;
    if (!probeBook(found, ui, probe))
        return false;
    // Nothing unsound is copied: where the book found cannot be written, it is checked before the copy.
    if (!writableFolder) {
        if (const StoreResult checked = probe.checkWholeNow(); !checked) {
            closing(ui, checked.message());
            return false;
        }
    }
    const WritableBook book =
        ensureWritableBook(found, places, [writableFolder](const QString &) { return writableFolder; });
    if (!book.result) {
        ui.warn(book.result.message() + QStringLiteral("\r\n\r\nThe book is opened where it is; notes you write "
                                                         "may not be saved."));
    }
    const QString path = book.result ? book.path : found;
    // Checking a book reads all of it; the cursor keeps the connection that has just done so.
    if (path == found)
        reading.adoptConnection(std::move(probe));
    else
        reading.setBookPath(path);
    return true;
}

bool openBook(UiServices &ui, ReadingSession &reading)
{
    if (const StoreResult opened = reading.open(); !opened) {
        closing(ui, opened.message());
        return false;
    }
    // What the open read to compose the first page is not kept as cache while the window is painted.
    reading.cursor().connection().releaseCache();
    // The check of a book new to this place ends after the first page is shown; a book it finds unsound
    // is closed with the refusal an open that checked it at once would have given.
    QObject::disconnect(&reading, &ReadingSession::bookRefused, nullptr, nullptr);
    QObject::connect(&reading, &ReadingSession::bookRefused, &reading, [&ui](const QString &message) {
        closing(ui, message);
        QCoreApplication::exit(1);
    });
    // Said once the page is there, so the reader sees what the book is while reading why.
    if (const QString readOnly = reading.cursor().connection().readOnlyMessage(); !readOnly.isEmpty())
        ui.warn(readOnly);
    return true;
}
