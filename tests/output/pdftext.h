#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What a printed PDF file says, page by page, as poppler's pdftotext reads it (scripts/setup.sh installs it).
struct PdfText
{
    bool read = false;
    QString error;
    QStringList pages;

    static PdfText of(const QString &path)
    {
        PdfText pdf;
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                 QStringLiteral("-")});
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            pdf.error = QStringLiteral("pdftotext could not read %1: %2 %3")
                            .arg(path, tool.errorString(), QString::fromUtf8(tool.readAllStandardError()));
            return pdf;
        }
        // Every page ends with a form feed.
        pdf.pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
        if (!pdf.pages.isEmpty() && pdf.pages.constLast().trimmed().isEmpty())
            pdf.pages.removeLast();
        pdf.read = true;
        return pdf;
    }

    // A page's lines without the blank ones, each trimmed.
    static QStringList lines(const QString &page)
    {
        QStringList kept;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                kept.append(line.trimmed());
        }
        return kept;
    }

    // The number of pages as the file's own page tree counts them.
    static int pageCount(const QString &path)
    {
        QProcess tool;
        tool.start(QStringLiteral("pdfinfo"), {path});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
            return -1;
        for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("Pages:")))
                return line.mid(6).trimmed().toInt();
        }
        return -1;
    }
};
