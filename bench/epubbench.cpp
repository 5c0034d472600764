/*
 * Times makebook on two EPUBs made here: one with the text of a whole Bible, which it must turn
 * into a book, and one whose stated size is false, which it must refuse. Both files are written
 * once, then each round starts one process for each. Times are gathered as medians and memory as
 * the highest peak, and both are printed beside fixed goals. Any failure ends the run before the
 * table is printed.
 */
#include "epubbench.h"

#include "median.h"
#include "processrun.h"

#include "newbook/epubfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

// The KJV as an EPUB: a document a book of the Bible, a heading (h2) a chapter, a paragraph a verse, and no
// page list, so pages fall every 1,800 characters. Returns the characters of text it holds.
qint64 writeKjvEpub(const QString &kjvSource, const QString &path)
{
    QList<QByteArray> documents;
    QByteArray current;
    QString currentBook;
    QString currentChapter;
    // Counts the text of the verses alone, before escaping and without tags or headings, so it is
    // smaller than the documents' bytes.
    qint64 characters = 0;
    QFile source(kjvSource);
    // A line such as == "1 Samuel 2:3" 7 gives "1 Samuel", "2" and "3". The first group is greedy,
    // so it keeps the digits and spaces that belong to a book's name.
    static const QRegularExpression header(QStringLiteral("^== \"(.+) (\\d+):(\\d+)\" \\d+$"));
    if (source.open(QIODevice::ReadOnly)) {
        QString verse;
        for (const QByteArray &line : source.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line);
            const QRegularExpressionMatch match = header.match(text);
            // Any line that is not a header is text, unless it is blank or starts with #. Each
            // such line becomes a paragraph of its own.
            if (!match.hasMatch()) {
                if (!text.startsWith(QLatin1Char('#')) && !text.trimmed().isEmpty()) {
                    current += "<p>" + text.toHtmlEscaped().toUtf8() + "</p>\n";
                    characters += text.size();
                }
                continue;
            }
            // A change of book closes the document gathered so far and starts the next with its
            // h1.
            if (match.captured(1) != currentBook) {
                if (!current.isEmpty())
                    documents.append(current);
                current = "<h1>" + match.captured(1).toUtf8() + "</h1>\n";
                currentBook = match.captured(1);
            }
            // The book's name is part of the key. By number alone, Revelation 1 straight after
            // Jude 1 would look like the same chapter and get no heading.
            const QString chapter = match.captured(1) + QLatin1Char(' ') + match.captured(2);
            if (chapter != currentChapter) {
                current += "<h2>" + chapter.toUtf8() + "</h2>\n";
                currentChapter = chapter;
            }
        }
    }
    if (documents.isEmpty() && current.isEmpty()) {
        // No KJV here: verses of the same length from a fixed sentence stand in.
        const QByteArray sentence = "And the light shone in the darkness, and the darkness comprehended it not.";
        // 66 books of 18 chapters of 26 verses make 30,888 verses, at 74 characters each about
        // 2.29 million characters.
        for (int book = 1; book <= 66; ++book) {
            QByteArray document = "<h1>Book " + QByteArray::number(book) + "</h1>\n";
            for (int chapter = 1; chapter <= 18; ++chapter) {
                document += "<h2>Book " + QByteArray::number(book) + " " + QByteArray::number(chapter) + "</h2>\n";
                for (int verse = 0; verse < 26; ++verse) {
                    document += "<p>" + sentence + "</p>\n";
                    characters += sentence.size();
                }
            }
            documents.append(document);
        }
    } else if (!current.isEmpty()) {
        // No header follows the last book to close it, so its document is added here.
        documents.append(current);
    }
    // A count of zero or more means the file was written, so -1 is free to mean failure.
    return EpubFile::writeZip(path, EpubFile::epub3(QStringLiteral("The King James Bible"), documents)) ? characters : -1;
}

} // namespace

namespace EpubBench {

void run(const QString &kjvSource, const QString &work, const QString &makebook, int runs)
{
    QTextStream out(stdout);
    const QString folder = work + QStringLiteral("/books/epub");
    QDir().mkpath(folder);
    const QString epub = folder + QStringLiteral("/kjv.epub");
    const qint64 characters = writeKjvEpub(kjvSource, epub);
    if (characters < 0) {
        std::fprintf(stderr, "bench: the KJV EPUB could not be written\n");
        return;
    }
    const QString bomb = folder + QStringLiteral("/bomb.epub");
    {
        // The inner block closes the file, and so flushes it, before makebook is started on it.
        QFile file(bomb);
        const QByteArray bytes = EpubFile::lyingZip(QStringLiteral("OEBPS/c1.xhtml"), 0xFFFFFFF0ull, 1 << 20);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return;
    }
    const QString book = folder + QStringLiteral("/kjv-from-epub.mdb");
    std::vector<double> importSeconds;
    std::vector<double> bombSeconds;
    long importPeak = 0;
    long bombPeak = 0;
    // Runs one round more than asked: with runs at 5 there are six, of which five count.
    for (int i = 0; i <= runs; ++i) {
        const ProcessRun made = runProcess(makebook, {QStringLiteral("--force"), QStringLiteral("--from-epub"), epub, book}, {});
        // No --force here, unlike the call above, which writes to the same book path every round.
        // The refusal counts only if the process fails and leaves no book behind, so a bomb.mdb
        // already in the folder stops the benchmark as well.
        const ProcessRun refused = runProcess(makebook, {QStringLiteral("--from-epub"), bomb, folder + QStringLiteral("/bomb.mdb")}, {});
        if (!made.ok || refused.ok || QFileInfo::exists(folder + QStringLiteral("/bomb.mdb"))) {
            std::fprintf(stderr, "bench: makebook --from-epub did not make the book, or did not refuse the bomb\n");
            return;
        }
        if (i == 0)
            continue; // the first run warms the page cache
        // The warming round has been skipped by now, so it counts neither in the medians nor in
        // the peaks.
        importSeconds.push_back(made.seconds);
        bombSeconds.push_back(refused.seconds);
        importPeak = std::max(importPeak, made.peakKiB);
        bombPeak = std::max(bombPeak, refused.peakKiB);
    }
    const double importMs = median(importSeconds) * 1000;
    const double bombMs = median(bombSeconds) * 1000;
    out << "\nBooks from EPUB (makebook --from-epub, median of " << runs << ", peak RSS the highest)\n";
    // File sizes are in millions of bytes, while the memory figures below are KiB divided by 1024.
    out << QStringLiteral("  the KJV as an EPUB: %1 MB, %2 MB of text, to a book of %3 MB\n")
               .arg(double(QFileInfo(epub).size()) / 1e6, 0, 'f', 1)
               .arg(double(characters) / 1e6, 0, 'f', 2)
               .arg(double(QFileInfo(book).size()) / 1e6, 0, 'f', 1);
    // The verdict uses the median before rounding, so 2999.7 ms prints as 3000 and still meets the
    // goal. The width of -40 pads the label on the right, which lines up the columns of both rows.
    out << QStringLiteral("  %1 | %2 ms | %3 MiB | goal under 3,000 ms | %4\n")
               .arg(QStringLiteral("make the book"), -40)
               .arg(importMs, 8, 'f', 0)
               .arg(double(importPeak) / 1024, 6, 'f', 0)
               .arg(importMs < 3000 ? QStringLiteral("met") : QStringLiteral("NOT MET"));
    out << QStringLiteral("  %1 | %2 ms | %3 MiB | goal under 1,000 ms | %4\n")
               .arg(QStringLiteral("refuse a %1 KB EPUB claiming 4 GB").arg(QFileInfo(bomb).size() / 1024), -40)
               .arg(bombMs, 8, 'f', 0)
               .arg(double(bombPeak) / 1024, 6, 'f', 0)
               .arg(bombMs < 1000 ? QStringLiteral("met") : QStringLiteral("NOT MET"));
    out.flush();
}

} // namespace EpubBench
