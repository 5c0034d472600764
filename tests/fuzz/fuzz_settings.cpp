/*
 * Feeds arbitrary bytes to the settings layer as a settings file and aborts when a guarantee
 * fails. The same bytes take two routes: through IniDocument in memory, and through a real file on
 * disk that LoadSettings reads. The folder, store and path are made once and shared by all runs,
 * so each run truncates and rewrites the file before loading.
 */
#include "settings/inidocument.h"
#include "settings/loadsavesettings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// The settings file as anyone may have left it: whatever the bytes, loading gives values in range and
// the INI layer hands back every line it did not change byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    static const SettingsStore store(home.path());
    static const QString path = store.location(QStringLiteral("velluna"));
    static const bool made = QDir().mkpath(QFileInfo(path).path());
    check(made);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    check(IniDocument::fromBytes(bytes).toBytes() == bytes);

    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(bytes) == bytes.size());
    // Closing flushes what QFile still buffers; without it LoadSettings could read a file cut
    // short.
    file.close();

    DisplaySettings display;
    QString community;
    BookmarkTable bookmarks;
    LoadSettings(store, display, community, bookmarks);
    check(!display.FontName.trimmed().isEmpty());
    check(display.FontSize >= 1 && display.FontSize <= 500);
    check(display.ParagraphsPerPage >= 1 && display.ParagraphsPerPage <= 10);
    check(display.ForeColor.isValid() && display.ForeColor.alpha() == 255);
    check(display.BackColor.isValid() && display.BackColor.alpha() == 255);

    IniDocument document = IniDocument::fromBytes(bytes);
    document.setValue(QStringLiteral("Settings"), QStringLiteral("FontName"), QStringLiteral("Fuzz \"=;[x]"));
    const IniDocument reread = IniDocument::fromBytes(document.toBytes());
    // Looked up in lower case though set as Settings and FontName, so names must match regardless
    // of case, and the quote, equals sign, semicolon and brackets must survive writing.
    check(reread.value(QStringLiteral("settings"), QStringLiteral("fontname")) == QStringLiteral("Fuzz \"=;[x]"));
    return 0;
}
