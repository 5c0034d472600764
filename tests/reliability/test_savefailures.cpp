#include "bookprobe.h"
#include "feast/feastoutput.h"
#include "output/outputtools.h"
#include "output/printing.h"
#include "reader/readerfixture.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

// Export and the feast save as the reader meets them, when the write fails half-way: one message that
// names the file, and the file that was there before keeps every byte.
class SaveFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    void saveFails_data();
    void saveFails();
};

namespace {

// Caps this process's file size for one save. Only the soft limit is lowered, so it can be put back.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit capped = m_old;
        capped.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

const QByteArray before = "The file saved last time, which must come through whole.\r\n";

enum class Save { Export, Feast };

} // namespace

void SaveFailuresTest::saveFails_data()
{
    QTest::addColumn<Save>("save");
    QTest::addColumn<bool>("capped");
    QTest::newRow("export, file size capped") << Save::Export << true;
    QTest::newRow("export, folder is a file") << Save::Export << false;
    QTest::newRow("feast save, file size capped") << Save::Feast << true;
    QTest::newRow("feast save, folder is a file") << Save::Feast << false;
}

void SaveFailuresTest::saveFails()
{
    QFETCH(Save, save);
    QFETCH(bool, capped);
    Reader r(pagedRows(6), 2);
    Printing printing;
    OutputTools tools(r.room(), printing);
    QVERIFY(r.start());
    const QString old = r.home.filePath(QStringLiteral("saved.txt"));
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }
    // Capped, the save is over the old file; otherwise it is into a "folder" that is that file.
    const QString path = capped ? old : old + QStringLiteral("/inside.txt");
    r.ui.saveFileNames = {path};

    {
        FileSizeCap cap(capped ? 16 : RLIM_INFINITY);
        QVERIFY(cap.isSet());
        if (save == Save::Export) {
            r.item("mnuFile_2")->trigger();
        } else {
            Printing printing;
            FeastOutput output(r.ui, printing);
            QCOMPARE(output.savetofile({QStringLiteral("Feast of Light"), QString(5000, u'w')}),
                     FeastOutput::SaveOutcome::Failed);
        }
    }

    // Over the old file the overwrite question comes first (answered Yes); then the one warning.
    QCOMPARE(r.ui.messages.size(), capped ? 2 : 1);
    if (capped)
        QCOMPARE(r.ui.messages.first().text, QStringLiteral("File Exists. Overwrite it?"));
    QCOMPARE(r.ui.messages.last().icon, MessageIcon::Exclamation);
    const QString message = r.ui.messages.last().text;
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    if (capped)
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(message));
    QVERIFY(BookProbe::bytes(old) == before);
    QStringList left = QDir(r.home.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList{QStringLiteral("saved.txt")});
}

QTEST_MAIN(SaveFailuresTest)
#include "test_savefailures.moc"
