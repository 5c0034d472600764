#include "booksource.h"
#include "bookwriter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
const char *description =
    "Builds a book database from a plain-text book source (UTF-8).\n"
    "\n"
    "A line '== NUMERAL PAGE' starts a section: NUMERAL is a Roman numeral in capitals\n"
    "(I to MMMCMXCIX) or '-' for a section without one, PAGE the book page it begins on.\n"
    "The lines up to the next header are its body; blank lines at its start and end are\n"
    "dropped, blank lines inside it separate paragraphs. Before the first header only blank\n"
    "lines and comment lines starting with '#' may stand. Sections get IDs 1, 2, 3 ... in\n"
    "order; pages never decrease; a book holds at most 32767 sections.\n"
    "\n"
    "Every fault is reported as SOURCE:LINE: message, and on any fault OUT is left as it was.";

int fail(const QString &message)
{
    QTextStream(stderr) << "makebook: " << message << Qt::endl;
    return 1;
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("makebook"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("The book source, a UTF-8 text file."));
    parser.addPositionalArgument(QStringLiteral("OUT"),
                                 QStringLiteral("The book database to write (e.g. velluna.mdb)."));
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2)
        return fail(QStringLiteral("expected SOURCE and OUT; see makebook --help"));
    const QString sourcePath = arguments.at(0);
    const QString outPath = arguments.at(1);

    QFile sourceFile(sourcePath);
    if (!sourceFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(sourcePath, sourceFile.errorString()));
    const QByteArray text = sourceFile.readAll();
    sourceFile.close();

    const QFileInfo sourceInfo(sourcePath);
    const QFileInfo outInfo(outPath);
    if (outInfo.exists() && outInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
        return fail(QStringLiteral("%1 would overwrite the source").arg(outPath));

    const BookSource source = BookSource::parse(text);
    if (!source.isValid()) {
        QTextStream err(stderr);
        for (const SourceError &error : source.errors())
            err << sourcePath << ':' << error.line << ": " << error.message << '\n';
        return 1;
    }

    if (const StoreResult written = BookWriter::write(outPath, source.sections()); !written)
        return fail(written.message());
    return 0;
}
