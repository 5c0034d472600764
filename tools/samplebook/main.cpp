#include "booksource.h"
#include "samplebook.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

// samplebookgen [OUT]: writes the sample book source to OUT, or to standard output.
int main(int argc, char *argv[])
{
    const QByteArray text = SampleBook::sourceText().toUtf8();

    // A generator that writes a source makebook would refuse is caught here, not at build time.
    const BookSource check = BookSource::parse(text);
    if (!check.isValid()) {
        for (const SourceError &error : check.errors())
            QTextStream(stderr) << "samplebookgen: line " << error.line << ": " << error.message << Qt::endl;
        return 1;
    }

    if (argc < 2) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(text) != text.size())
            return 1;
        return 0;
    }
    QSaveFile out(QFile::decodeName(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        QTextStream(stderr) << "samplebookgen: cannot write " << out.fileName() << ": " << out.errorString()
                            << Qt::endl;
        return 1;
    }
    return 0;
}
