#include "app/bookopening.h"

#include "common/ui.h"
#include "import/accessconversion.h"
#include "import/accessfile.h"
#include "import/childaccessreader.h"
#include "reading/readingsession.h"
#include "store/bookconnection.h"
#include "store/bookschema.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

enum class Conversion { Declined, Done, Failed };

Conversion offerConversion(const QString &found, UiServices &ui)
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
    ui.showMessage({converted.message() + QStringLiteral("\r\n\r\nLumivane will now close."), MessageIcon::Critical,
                    MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
    return Conversion::Failed;
}

} // namespace

bool LoadDataBase(const BookPlaces &places, UiServices &ui, ReadingSession &reading, BookClaim *claim)
{
    const QString fatal = QStringLiteral("Unable to find: ") + QLatin1String(BookSchema::fileName)
                          + QStringLiteral("\r\n\r\nPlease make sure it is in the same directory as this program.");
    const QString found = locateBook(places);
    if (found.isEmpty() || !FileExists(found)) {
        ui.showMessage({fatal, MessageIcon::Critical, MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
        return false;
    }

    const auto taken = [claim](const QString &path) {
        if (!claim || !claim->take || claim->take(path))
            return true;
        claim->handedOver = true;
        return false;
    };
    if (!taken(found))
        return false;
    // The copy the reader will write to, when the book found cannot be, is claimed before it is made.
    if (!canWriteFolder(QFileInfo(found).absolutePath()) && !taken(places.userBookPath()))
        return false;

    // Check the file is a book before anything is written to it, or copied from it.
    BookConnection probe;
    StoreResult opened = probe.open(found);
    // An Access book of the earlier edition is converted, notes and all, once the reader agrees.
    if (!opened && AccessFile::isAccess(found)) {
        switch (offerConversion(found, ui)) {
        case Conversion::Failed: return false;
        case Conversion::Done: opened = probe.open(found); break;
        case Conversion::Declined: break;
        }
    }
    if (!opened) {
        ui.showMessage({opened.message() + QStringLiteral("\r\n\r\nLumivane will now close."), MessageIcon::Critical,
                          MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
        return false;
    }
    const WritableBook book = ensureWritableBook(found, places, canWriteFolder);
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
        ui.showMessage({opened.message() + QStringLiteral("\r\n\r\nLumivane will now close."), MessageIcon::Critical,
                          MessageButtons::Ok, QString::fromLatin1(AppTitle::full)});
        return false;
    }
    return true;
}
