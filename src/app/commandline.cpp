/*
 * Sorts the program's arguments into a text to print or a list of books to open, and holds the
 * texts themselves. reply() and books() walk the list separately and share no state, but both take
 * the first "--" as the end of the options. Strings are only returned here; printing and ending
 * are left to the caller.
 */
#include "app/commandline.h"

#include "common/ui.h"

namespace CommandLine {

std::optional<QString> reply(const QStringList &arguments, const QString &version)
{
    // The order decides: "-v --help" gives the version, while "-- --help" gives nothing here and
    // books() then returns "--help" as a name.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return versionText(version);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return helpText();
    }
    return std::nullopt;
}

QStringList books(const QStringList &arguments)
{
    QStringList named;
    bool options = true;
    for (const QString &argument : arguments) {
        // Only the first "--" is dropped: "a -x -- -- -b" gives "a", "--" and "-b".
        if (options && argument == QLatin1String("--"))
            options = false;
        else if (!options || !argument.startsWith(QLatin1Char('-')))
            named << argument;
    }
    return named;
}

QString oneBookAtATime(const QStringList &books)
{
    // The names are filled in last, so a "%1" inside a file name is not taken for a place marker.
    return QStringLiteral("lumivane: one book at a time, please; %1 were named: %2\n"
                          "Try 'lumivane --help'.\n")
        .arg(books.size())
        .arg(books.join(QStringLiteral(", ")));
}

QString versionText(const QString &version)
{
    return QStringLiteral("%1 %2\n").arg(QLatin1String(AppTitle::full), version);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: lumivane [--help | --version] [BOOK.mdb]\n"
        "\n"
        "Lumivane is a reader and study tool for a book of devotional writings.\n"
        "It opens BOOK.mdb, a book made with makebook, or without a BOOK the book\n"
        "file velluna.mdb.\n"
        "\n"
        "  -h, --help     show this help and end\n"
        "  -v, --version  show the version and end\n"
        "\n"
        "A BOOK named is opened where it is, and never copied: its folder must be one\n"
        "you can write to, so that your notes can be saved in it.\n"
        "Without a BOOK, velluna.mdb is looked for first in $XDG_DATA_HOME/velluna\n"
        "(~/.local/share/velluna), then in velluna/ under each folder of $XDG_DATA_DIRS\n"
        "(/usr/local/share, /usr/share), then in the other places the README lists; an\n"
        "installed copy is copied once to the first place so that notes can be saved.\n"
        "Settings and bookmarks are kept in $XDG_CONFIG_HOME/velluna/velluna.ini\n"
        "(~/.config/velluna/velluna.ini): the bookmarks of velluna.mdb in [Settings],\n"
        "those of any other BOOK in a group of its own, named after its full path.\n"
        "Notes are kept in the book file.\n");
}

} // namespace CommandLine
