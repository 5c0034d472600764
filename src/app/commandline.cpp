#include "app/commandline.h"

#include "common/ui.h"

namespace CommandLine {

std::optional<QString> reply(const QStringList &arguments, const QString &version)
{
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

QString versionText(const QString &version)
{
    return QStringLiteral("%1 %2\n").arg(QLatin1String(AppTitle::full), version);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: lumivane [--help | --version]\n"
        "\n"
        "Lumivane is a reader and study tool for one book of devotional writings.\n"
        "It opens the book file velluna.mdb and takes no other arguments.\n"
        "\n"
        "  -h, --help     show this help and end\n"
        "  -v, --version  show the version and end\n"
        "\n"
        "The book is looked for first in $XDG_DATA_HOME/velluna (~/.local/share/velluna),\n"
        "then in velluna/ under each folder of $XDG_DATA_DIRS (/usr/local/share, /usr/share);\n"
        "an installed copy is copied once to the first place so that notes can be saved.\n"
        "Settings and bookmarks are kept in $XDG_CONFIG_HOME/velluna/velluna.ini\n"
        "(~/.config/velluna/velluna.ini); notes are kept in the book file.\n");
}

} // namespace CommandLine
