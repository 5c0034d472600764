/*
 * Checks how a file's first bytes decide which kind of Access database it is, and how 8-bit text
 * becomes a QString under a given code page number. The kind tests work on paths, so bytes made up
 * in a row are first written to a temporary file, while other rows name a fixture. The decoding
 * tests pass bytes straight in and touch no file. Each _data slot supplies the rows for the slot
 * it is named after, and initTestCase() runs before them, so absent fixtures stop the run at once.
 */
#include "import/accessfile.h"
#include "import/codepagetext.h"
#include "jetfixtures.h"
#include "support/testbook.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds one 4096-byte page: four leading bytes, the signature, a NUL, the version byte, then
// zeros. With a 15-character signature such as "Standard Jet DB" the NUL lands at offset 19 and
// the version at offset 20.
QByteArray header(const char *signature, int version)
{
    // The length is given because the literal begins with a NUL; without it the array would come
    // out empty.
    QByteArray bytes("\x00\x01\x00\x00", 4);
    bytes += signature;
    bytes += '\0';
    bytes += char(version);
    return bytes + QByteArray(4096 - bytes.size(), '\0');
}
}

class TestAccessFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR); }

    void tellsTheKindFromTheHeader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<AccessFile::Kind>("kind");

        // A row fills either content or fixture, and the test chooses its source by whether
        // fixture is empty.
        QTest::newRow("Jet 4 book") << QByteArray() << JetFixtures::velluna << AccessFile::Kind::Jet4;
        QTest::newRow("Jet 4 without tblMain") << QByteArray() << JetFixtures::noTblMain << AccessFile::Kind::Jet4;
        QTest::newRow("made by Access 97") << QByteArray() << JetFixtures::access97 << AccessFile::Kind::Jet3;
        QTest::newRow("ACE signature") << header("Standard ACE DB", 2) << QString() << AccessFile::Kind::Ace;
        QTest::newRow("ACE signature, any version") << header("Standard ACE DB", 0) << QString() << AccessFile::Kind::Ace;
        // Under the Jet signature the version byte matters: 3 already counts as ACE, although the
        // signature says Jet.
        QTest::newRow("Jet signature, Access 2010 version") << header("Standard Jet DB", 3) << QString()
                                                             << AccessFile::Kind::Ace;
        // 19 bytes are the four leading ones plus the 15 of the signature, so the file ends before
        // offset 20 and has no version to read. Jet 4 is the expected answer then.
        QTest::newRow("Jet signature, cut before the version")
            << QByteArray("\x00\x01\x00\x00Standard Jet DB", 19) << QString() << AccessFile::Kind::Jet4;
        QTest::newRow("SQLite") << QByteArray("SQLite format 3\0 and the rest", 29) << QString()
                                << AccessFile::Kind::NotAccess;
        // The signature counts only at offset 4; here it stands at offset 0.
        QTest::newRow("signature without the leading bytes")
            << QByteArray("Standard Jet DB and more bytes") << QString() << AccessFile::Kind::NotAccess;
        QTest::newRow("text") << QByteArray("== I 3\nA book source, not a book.\n") << QString()
                              << AccessFile::Kind::NotAccess;
        QTest::newRow("empty") << QByteArray("") << QString() << AccessFile::Kind::NotAccess;
    }

    void tellsTheKindFromTheHeader()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fixture);
        QFETCH(AccessFile::Kind, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString file = JetFixtures::path(fixture);
        if (fixture.isEmpty()) {
            // The name ends in .mdb for the SQLite and text rows too, so a NotAccess answer has to
            // come from the content.
            file = dir.filePath(QStringLiteral("velluna.mdb"));
            // Declared inside the block so that it is closed, and its buffer written out, before
            // kindOf() reads the path.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(content), content.size());
        }
        QCOMPARE(AccessFile::kindOf(file), kind);
        QCOMPARE(AccessFile::isAccess(file), kind != AccessFile::Kind::NotAccess);
    }

    // A folder and an absent path give the same kind as a readable file of another format, so a
    // caller cannot tell these cases apart by the kind alone.
    void aBookAFolderOrNothingIsNoAccessFile()
    {
        TestBook book({{1, QStringLiteral("I"), 3, QStringLiteral("Text."), QVariant()}});
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        QCOMPARE(AccessFile::kindOf(book.path()), AccessFile::Kind::NotAccess);
        QCOMPARE(AccessFile::kindOf(book.folder()), AccessFile::Kind::NotAccess);
        QCOMPARE(AccessFile::kindOf(book.folder() + QStringLiteral("/absent.mdb")), AccessFile::Kind::NotAccess);
    }

    void describesEachKindByEngineAndVersion_data()
    {
        QTest::addColumn<AccessFile::Kind>("kind");
        QTest::addColumn<QString>("description");
        QTest::newRow("Jet 3") << AccessFile::Kind::Jet3 << "Jet 3 format, from Access 95 or 97";
        QTest::newRow("Jet 4") << AccessFile::Kind::Jet4 << "Jet 4 format, from Access 2000 to 2003";
        QTest::newRow("ACE") << AccessFile::Kind::Ace << "ACE format, from Access 2007 or later";
    }

    void describesEachKindByEngineAndVersion()
    {
        QFETCH(AccessFile::Kind, kind);
        QFETCH(QString, description);
        QCOMPARE(AccessFile::describe(kind), description);
    }

    void decodesWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("AA'AA \"quoted\"") << QStringLiteral("AA'AA \"quoted\"");
        QTest::newRow("line feed and tab") << QByteArray("AA\nAA\tB") << QStringLiteral("AA\nAA\tB");
        QTest::newRow("accents") << QByteArray("V\xE9ranne \xC1lmora D\xE1vion") << QStringLiteral("Véranne Álmora Dávion");
        // Bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1: 0x80 is the euro sign,
        // not the control character U+0080.
        QTest::newRow("euro sign") << QByteArray("\x80") << QStringLiteral("\u20AC");
        QTest::newRow("curly quotes and dashes") << QByteArray("\x91\x92\x93\x94\x96\x97")
                                                 << QStringLiteral("\u2018\u2019\u201C\u201D\u2013\u2014");
        QTest::newRow("the last of the high table") << QByteArray("\x9F") << QStringLiteral("\u0178");
        // These five have no character in Windows-1252. Each must become the control character of
        // the same value, 0x81 giving U+0081, so that no byte is lost.
        QTest::newRow("bytes Windows leaves undefined") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                                        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
        // The literal is split because the compiler would otherwise read the letters after \xA0 as
        // more hex digits.
        QTest::newRow("no-break space") << QByteArray("AA\xA0" "AA") << QStringLiteral("AA\u00A0AA");
        QTest::newRow("top byte") << QByteArray("\xFF") << QStringLiteral("\u00FF");
        QTest::newRow("a NUL inside") << QByteArray("A\0B", 3) << QString(QStringLiteral("A")) + QChar(0) + QLatin1Char('B');
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void decodesWindows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(CodePageText::decode(bytes, 1252), std::optional<QString>(text));
        // Code page 0 must decode exactly as 1252 does.
        QCOMPARE(CodePageText::decode(bytes, 0), std::optional<QString>(text));
    }

    void everyByteOf1252KeepsACharacterOfItsOwn()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const std::optional<QString> text = CodePageText::decode(all, 1252);
        QVERIFY(text);
        QCOMPARE(text->size(), 256);
        // A set drops duplicates, so 256 entries prove that no two bytes decode to the same
        // character.
        const QSet<QChar> distinct(text->cbegin(), text->cend());
        QCOMPARE(distinct.size(), 256);
        QVERIFY(!text->contains(QChar::ReplacementCharacter));
    }

    void otherCodePagesUseTheSystemDecoders()
    {
        // In Windows-1252 these bytes would be accented Latin letters, so the Cyrillic result
        // shows that the page number is obeyed.
        const std::optional<QString> cyrillic = CodePageText::decode(QByteArray("\xC0\xE1"), 1251);
        QVERIFY2(cyrillic, "this Qt has no decoder for windows-1251");
        QCOMPARE(*cyrillic, QStringLiteral("\u0410\u0431"));
        // An unknown page gives no value at all, which keeps it distinct from text that decodes to
        // an empty string.
        QCOMPARE(CodePageText::decode(QByteArray("A"), 99999), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestAccessFormats)
#include "test_accessformats.moc"
