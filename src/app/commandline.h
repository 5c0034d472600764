#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program takes no arguments of its own; it answers only --version and --help, as desktop programs
// do, and ignores everything else so that a launcher passing a file or a URL still starts the reader.
namespace CommandLine {

// The text to print before ending, or nothing when the reader should start. `arguments` excludes the
// program's own name; the first of --version/-v and --help/-h decides, and "--" ends the options.
std::optional<QString> reply(const QStringList &arguments, const QString &version);

QString versionText(const QString &version);
QString helpText();

} // namespace CommandLine
