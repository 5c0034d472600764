#include "bookmarks/bookmarkfixture.h"
#include "settings/loadsavesettings.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// The settings file as an editor, a crash or a disk may leave it: start-up goes on, a bad value gives
// its default and every good value next to it is kept.
class BadSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void badValuesFallBackGoodOnesStay_data();
    void badValuesFallBackGoodOnesStay();
    void storeThatCannotBeReadGivesDefaults_data();
    void storeThatCannotBeReadGivesDefaults();
};

namespace {

struct Loaded
{
    DisplaySettings display;
    QString community;
    BookmarkTable bookmarks;
};

Loaded load(const SettingsStore &store)
{
    Loaded loaded;
    LoadSettings(store, loaded.display, loaded.community, loaded.bookmarks);
    return loaded;
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Start-up as the program runs it: the loaded values, then the bookmark menu, then the window.
void startWith(const Loaded &loaded)
{
    BookmarkReader r(pagedRows(12), loaded.bookmarks);
    r.reader.session.display = loaded.display;
    QVERIFY(r.start());
    QVERIFY(r.window().windowTitle().startsWith(QStringLiteral("Lumivane - Section: I")));
    // Choosing every bookmark, odd IDs and all, moves somewhere in the book or says why; it never crashes.
    for (int item = 3; item <= 11; ++item) {
        if (r.item(item)->isVisible())
            r.item(item)->trigger();
    }
    QVERIFY(r.reader.reading.cursor().hasCurrentRecord());
}

const QByteArray goodLines = "FontName=Kept Serif\r\nBookMarkText0=kept bookmark\r\nBookMarkSection0=IV\r\n"
                             "BookMarkPage0=4\r\nBookMarkID0=4\r\nCommunityname=Kept community\r\n";

} // namespace

void BadSettingsTest::badValuesFallBackGoodOnesStay_data()
{
    QTest::addColumn<QByteArray>("badLines");
    QTest::newRow("random text") << QByteArray("FontSize=twelve\r\nFontBold=yes\r\nFontItalic=\x01\x02\r\n"
                                               "ParagraphsPerPage=three\r\nForecolor=white\r\nBackColor=#0000ff\r\n"
                                               "NoteHeight=tall\r\nViewNote=perhaps\r\n");
    QTest::newRow("huge numbers") << QByteArray("FontSize=99999999999999999999\r\nFontBold=70000\r\n"
                                                "ParagraphsPerPage=2147483648\r\nForecolor=4294967295\r\n"
                                                "BackColor=1e308\r\nNoteHeight=123456789\r\nViewNote=1e99999\r\n");
    QTest::newRow("negative sizes") << QByteArray("FontSize=-12\r\nParagraphsPerPage=-3\r\nForecolor=-1\r\n"
                                                  "BackColor=-16711680\r\nNoteHeight=-500\r\n");
    QTest::newRow("out of range") << QByteArray("FontSize=0\r\nParagraphsPerPage=11\r\nForecolor=16777216\r\n");
    QTest::newRow("IDs that are no numbers")
        << QByteArray("BookMarkText1=odd\r\nBookMarkSection1=II\r\nBookMarkPage1=3\r\nBookMarkID1=two\r\n"
                      "BookMarkText2=odder\r\nBookMarkSection2=III\r\nBookMarkPage2=x\r\nBookMarkID2=99999999999\r\n"
                      "BookMarkText3=oddest\r\nBookMarkSection3=\r\nBookMarkPage3=\r\nBookMarkID3=-1 OR 1=1\r\n");
    QTest::newRow("bytes that are not UTF-8") << QByteArray("FontSize=1\xff\r\nParagraphsPerPage=\xc3\x28\r\n"
                                                             "ViewNote=\xfe\xfe\r\nNoteHeight=\xed\xa0\x80\r\n");
    QTest::newRow("lines that are no entries") << QByteArray("FontSize\r\n=12\r\n[Settings\r\n\x00\x00\r\n");
}

void BadSettingsTest::badValuesFallBackGoodOnesStay()
{
    QFETCH(QByteArray, badLines);
    QTemporaryDir home;
    const SettingsStore store(home.path());
    QVERIFY(putFile(store.location(QStringLiteral("velluna")), "[Settings]\r\n" + badLines + goodLines));

    const Loaded loaded = load(store);
    const DisplaySettings defaults;
    QCOMPARE(loaded.display.FontName, QStringLiteral("Kept Serif"));
    QCOMPARE(loaded.community, QStringLiteral("Kept community"));
    QCOMPARE(loaded.bookmarks.BookmarkText[0], QStringLiteral("kept bookmark"));
    QCOMPARE(loaded.bookmarks.BookmarkID[0], QStringLiteral("4"));
    QCOMPARE(loaded.display.FontSize, defaults.FontSize);
    QCOMPARE(loaded.display.ParagraphsPerPage, defaults.ParagraphsPerPage);
    QCOMPARE(loaded.display.ForeColor, defaults.ForeColor);
    QVERIFY(loaded.display.BackColor >= 0 && loaded.display.BackColor <= 0xFFFFFF);
    QVERIFY(loaded.display.NoteHeight >= 0);
    startWith(loaded);
}

void BadSettingsTest::storeThatCannotBeReadGivesDefaults_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("empty") << QStringLiteral("empty");
    QTest::newRow("a folder where the file belongs") << QStringLiteral("folder");
    QTest::newRow("random bytes") << QStringLiteral("random");
}

void BadSettingsTest::storeThatCannotBeReadGivesDefaults()
{
    QFETCH(QString, how);
    QTemporaryDir home;
    const SettingsStore store(home.path());
    const QString path = store.location(QStringLiteral("velluna"));
    if (how == QLatin1String("empty"))
        QVERIFY(putFile(path, {}));
    if (how == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    if (how == QLatin1String("random")) {
        QByteArray bytes(5000, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(QRandomGenerator::global()->bounded(256));
        QVERIFY(putFile(path, bytes));
    }

    const Loaded loaded = load(store);
    QCOMPARE(loaded.display, DisplaySettings());
    QCOMPARE(loaded.community, defaultCommunityName());
    for (int i = 0; i < BookmarkTable::slotCount; ++i)
        QVERIFY(loaded.bookmarks.BookmarkID[std::size_t(i)].isEmpty());
    startWith(loaded);
}

QTEST_MAIN(BadSettingsTest)
#include "test_badsettings.moc"
