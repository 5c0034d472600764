/*
 * Takes the feast wizard to its last step and checks what its two output buttons produce: a text
 * file or printed pages. Each test builds its own Feast, starts it, opens the wizard and lets
 * choose() search and pick lines. Answers for the save, overwrite and printer dialogs are queued
 * in the fake UI before the button is clicked, because the click runs the whole output. Results
 * are read back from the file, the recorded messages and requests, and the state of the wizard.
 * The printing test also needs the tools pdfinfo and pdftotext.
 */
#include "feastfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Files are compared byte for byte, so this text must stay exactly as the program writes it,
// spelling included.
const QByteArray marker = "---------INSERT PAGE BEARK HERE (HIGHLIGHT THIS LINE AND PRESS CTRL+ENTER)---------";
const QByteArray heading = "The Local Spiritual Assembly of the Zeranis of   -  The Feast of Honour (December 31)\r\n\r\n";

// The substitute text keeps a missing file apart from an empty one, and shows up as such in a
// failed comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// QVERIFY and QCOMPARE return from the function they stand in, without a value, so the helper has
// to be void. A failure is recorded but ends only the helper, not the test that called it.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The two writings that "love" with lines II and III gives, as the file holds them.
QByteArray twoWritingsFile()
{
    // Heading, writing, page reference and marker repeat for each writing, and the marker follows
    // the last one too. Section 3 has no number of its own, so its line starts with the two spaces
    // that would otherwise follow the number.
    return heading + "II  Love is patient.\r\n\r\nLumivane p.3\r\n\r\n" + marker + "\r\n\r\n" + heading
           + "  Unity of love and light.\r\n\r\nLumivane p.4\r\n\r\n" + marker + "\r\n\r\n";
}

// Messages are compared whole, so text, icon, buttons and title must all agree, as must the path
// in the form it was chosen.
Message done(const QString &path)
{
    return {QStringLiteral("Done. Now exit this program and go to your copy of Microsoft Word, or Lotus Word Pro, or "
                           "WordPerfect etc. and load the file: \r\n\r\n")
                + path + QStringLiteral(" to edit it."),
            MessageIcon::Information, MessageButtons::Ok, QStringLiteral("Lumivane")};
}

const Message overwrite{QStringLiteral("File Exists. Overwrite it?"), MessageIcon::Question, MessageButtons::YesNo,
                        QStringLiteral("Lumivane")};

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that is not installed, takes over a minute or reports an error gives a text naming
    // it. That text matches none of the expected contents, so the calling test fails with the
    // cause in view.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("(%1 failed)").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestFeastOutput : public QObject
{
    Q_OBJECT

private slots:
    void savesTwoWritingsWithTheirMarkers()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("feast.txt"));
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("love"), {2, 1}));
        f.reader.ui.saveFileNames.push_back(path);
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_1"))));

        QCOMPARE(readAll(path), twoWritingsFile());
        QCOMPARE(f.reader.ui.messages, QList<Message>{done(path)});
        QCOMPARE(f.reader.ui.saveRequests.size(), 1);
        const SaveFileRequest &request = f.reader.ui.saveRequests[0];
        QCOMPARE(request.title, QStringLiteral("Save Feast Writings"));
        QCOMPARE(request.filter, QStringLiteral("Text File (*.txt)"));
        QCOMPARE(request.folder, QDir::homePath());
        QCOMPARE(request.fileName, QString());
        // The wizard need not be gone the moment the click returns, so the event loop is kept
        // running until it is, up to a time limit.
        QTRY_VERIFY(!f.wizard());
        // The list is one longer than the number of writings chosen: two writings give 3, and the
        // three in the printing test give 4.
        QCOMPARE(f.reader.session.FeastWritings.size(), 3); // the choice outlives the wizard
    }

    void theNameChosenLastIsOfferedAgain()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("first.txt"));
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("light"), {0}));
        f.reader.ui.saveFileNames.push_back(path);
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_1"))));
        // The first wizard has to be gone before the next is opened, so that the remembered name
        // is shown to outlive it.
        QTRY_VERIFY(!f.wizard());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("light"), {1}));
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_1")))); // then Cancel
        QCOMPARE(f.reader.ui.saveRequests.size(), 2);
        // The name comes back with its full path, whereas the first request of a session offers an
        // empty one.
        QCOMPARE(f.reader.ui.saveRequests[1].fileName, path);
    }

    void anExistingFile_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Yes replaces its whole content") << MessageAnswer::Yes << true;
        QTest::newRow("No writes nothing") << MessageAnswer::No << false;
    }

    void anExistingFile()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("feast.txt"));
        // The old content is far longer than the new, so writing over it without cutting it off
        // would leave its tail in the file and fail the comparison.
        const QByteArray old = QByteArray(20000, 'x') + "\r\nthe end of an older, longer programme\r\n";
        writeRaw(path, old);
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("love"), {1, 2}));
        f.reader.ui.saveFileNames.push_back(path);
        f.reader.ui.queueAnswer(answer);
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_1"))));

        QCOMPARE(readAll(path), replaced ? twoWritingsFile() : old);
        // After No the question is the only message: nothing was written, so nothing is reported
        // as done.
        QCOMPARE(f.reader.ui.messages, replaced ? (QList<Message>{overwrite, done(path)}) : QList<Message>{overwrite});
        // The wizard closes after either answer; declining to overwrite does not lead back to step
        // 5.
        QTRY_VERIFY(!f.wizard());
        // The folder must hold just the one file, with no temporary or backup copy left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("feast.txt")});
    }

    void cancellingTheSaveDialogClosesTheWizard()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("light"), {0}));
        // No file name was queued, which the fake dialog treats as Cancel. The request is still
        // recorded, so the test can tell that the dialog was shown.
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_1"))));
        QCOMPARE(f.reader.ui.saveRequests.size(), 1);
        QVERIFY(f.reader.ui.messages.isEmpty());
        QTRY_VERIFY(!f.wizard());
    }

    void aFailedWriteKeepsTheWizardOpen()
    {
        QTemporaryDir dir;
        // An ordinary file stands where the path needs a folder, so the write fails whatever
        // rights the user running the test has.
        const QString blocker = dir.filePath(QStringLiteral("notafolder"));
        writeRaw(blocker, "x");
        const QString badPath = blocker + QStringLiteral("/feast.txt");
        const QString goodPath = dir.filePath(QStringLiteral("feast.txt"));
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("love"), {1, 2}));
        f.reader.ui.saveFileNames.push_back(badPath);
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_1"))));

        QCOMPARE(f.reader.ui.messages.size(), 1);
        const Message &warning = f.reader.ui.messages[0];
        QCOMPARE(warning.icon, MessageIcon::Exclamation);
        QCOMPARE(warning.title, QStringLiteral("Lumivane"));
        QVERIFY2(warning.text.contains(QDir::toNativeSeparators(badPath)), qPrintable(warning.text));
        // The colon and space show that a reason is meant to follow; its wording is left open
        // here.
        QVERIFY2(warning.text.contains(QStringLiteral("could not be written: ")), qPrintable(warning.text));
        QCOMPARE(readAll(blocker), QByteArray("x"));
        // Unlike a cancelled dialog, a failed write leaves the wizard on step 5 with the choice
        // intact, so the reader need not search again.
        QVERIFY(f.wizard() && f.wizard()->isVisible());
        QCOMPARE(f.stepLabel(), QStringLiteral("5 of 5"));

        // The reader saves elsewhere with the same choice.
        f.reader.ui.clear();
        f.reader.ui.saveFileNames.push_back(goodPath);
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_1"))));
        // Even a name that could not be written is remembered and offered next time.
        QCOMPARE(f.reader.ui.saveRequests.last().fileName, badPath);
        QCOMPARE(readAll(goodPath), twoWritingsFile());
        // The list was cleared after the failure, so it holds only what the second attempt
        // reported.
        QCOMPARE(f.reader.ui.messages, QList<Message>{done(goodPath)});
        QTRY_VERIFY(!f.wizard());
    }

    void printsOnePagePerWritingInOrder()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("feast.pdf"));
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        // "light" lists sections I, III and V. They are clicked as V, I, III, but the pages must
        // come out in list order.
        QVERIFY(f.choose(QStringLiteral("light"), {2, 0, 1}));
        QCOMPARE(f.reader.session.FeastWritings.size(), 4);
        // The queued number of copies accepts the printer dialog, and the output file sends the
        // pages to a PDF that can be examined.
        f.reader.ui.printerCopies.push_back(1);
        f.reader.ui.printerOutputFile = pdf;
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_0"))));

        QCOMPARE(f.reader.ui.printerDialogs, 1);
        QVERIFY(f.reader.ui.messages.isEmpty());
        // The newline in the pattern makes 3 the whole number, so 30 pages would not match.
        QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
        // pdftotext ends each page with a form feed. Splitting there leaves an empty piece after
        // the last page, which has to be dropped for the count to be 3.
        const QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                      .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 3);
        QVERIFY2(pages[0].contains(QStringLiteral("The Beloved's light")), qPrintable(pages[0]));
        QVERIFY2(pages[1].contains(QStringLiteral("Unity of love and light.")), qPrintable(pages[1]));
        QVERIFY2(pages[2].contains(QStringLiteral("LIGHT upon light.")), qPrintable(pages[2]));
        for (const QString &page : pages) {
            QVERIFY(page.contains(QStringLiteral("The Feast of Honour (December 31)")));
            QVERIFY(page.contains(QStringLiteral("Lumivane p.")));
        }
        // Printing leaves the wizard on its last step, to print again or save.
        QVERIFY(f.wizard() && f.wizard()->isVisible());
        QCOMPARE(f.wizard()->step(), 5);
    }

    void cancellingThePrinterDialogPrintsNothing()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("feast.pdf"));
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("light"), {0}));
        // The output file is set although no copies are queued, which cancels the dialog. Had
        // anything been printed, the PDF would exist.
        f.reader.ui.printerOutputFile = pdf;
        QVERIFY(Feast::click(f.button(QStringLiteral("cmdOutput_0"))));
        QCOMPARE(f.reader.ui.printerDialogs, 1);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(f.reader.ui.messages.isEmpty());
        QCOMPARE(f.wizard()->step(), 5);
    }
};

// The tests show and click real widgets, so this needs the main that creates a full application
// rather than the one without a GUI.
QTEST_MAIN(TestFeastOutput)
#include "test_feastoutput.moc"
