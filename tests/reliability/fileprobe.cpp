// Saves a file the way the reader does, in a process of its own whose writes a test may cap:
//
//   fileprobe settings FOLDER [--fsize-limit BYTES]   SaveSettings into the store under FOLDER
//   fileprobe text PATH SIZE [--fsize-limit BYTES]    a SIZE-character text file, as export writes it
//
// Prints the failure message on stderr and exits 1 when the save fails.

#include "childlimits.h"
#include "output/textfile.h"
#include "settings/loadsavesettings.h"
#include "settings/settingsstore.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int report(const StoreResult &result)
{
    if (result)
        return 0;
    std::fprintf(stderr, "%s\n", result.message().toUtf8().constData());
    return 1;
}

StoreResult saveSettings(const QString &folder)
{
    SettingsStore store(folder);
    DisplaySettings display;
    display.FontName = QStringLiteral("Probe Serif");
    display.ParagraphsPerPage = 7;
    BookmarkTable bookmarks;
    for (int i = 0; i < BookmarkTable::slotCount; ++i)
        bookmarks.BookmarkText[std::size_t(i)] = QStringLiteral("Bookmark %1 ").arg(i) + QString(300, u'b');
    return SaveSettings(store, display, QStringLiteral("Probe community"), bookmarks);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--fsize-limit")); at >= 0 && at + 1 < arguments.size()) {
        if (const QString failed = ChildLimits::limitFileSize(arguments.at(at + 1).toLongLong()); !failed.isEmpty()) {
            std::fprintf(stderr, "cannot limit the file size: %s\n", failed.toUtf8().constData());
            return 2;
        }
        arguments.remove(at, 2);
    }
    if (arguments.size() == 2 && arguments.at(0) == QLatin1String("settings"))
        return report(saveSettings(arguments.at(1)));
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String("text"))
        return report(TextFile::write(arguments.at(1), QString(arguments.at(2).toInt(), u't') + QStringLiteral("\r\n")));
    std::fprintf(stderr, "usage: fileprobe settings FOLDER | text PATH SIZE [--fsize-limit BYTES]\n");
    return 2;
}
