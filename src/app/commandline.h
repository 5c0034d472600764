#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program takes one argument of its own, the book to open, and answers --version and --help, as
// desktop programs do; other options are ignored, so that a launcher passing one still starts the reader.
namespace CommandLine {

// The text to print before ending, or nothing when the reader should start. `arguments` excludes the
// program's own name; the first of --version/-v and --help/-h decides, and "--" ends the options.
std::optional<QString> reply(const QStringList &arguments, const QString &version);

// The books named: every argument that is no option, and every one after "--". Qt's own options
// (-platform, -style ...) must already be taken out, as QApplication does.
QStringList books(const QStringList &arguments);
// Why the reader does not start when more than one book is named.
QString oneBookAtATime(const QStringList &books);

QString versionText(const QString &version);
QString helpText();

} // namespace CommandLine
