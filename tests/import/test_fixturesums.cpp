/*
 * Compares the fixture folder with the table in its README in both directions: a listed file must
 * be there with the stated size and sum, and a file that is there must be listed. listedFiles()
 * parses the table and mismatches() turns the differences into lines of text. The tests apply
 * these to the real folder, then to temporary copies damaged on purpose and to malformed tables,
 * to show that the check itself notices. Only the copies are ever changed.
 */
#include "jetfixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

// The fixtures' README lists every file with its size and SHA-256 sum. A fixture changed by an editor, a tool
// or a line-end conversion in some checkout would make every import test fail for the wrong reason, or pass
// for one; this test names the changed file instead.
namespace {

// One row of the table. The sum stays hex text, the form in which sha256Of() returns it, so the
// two compare directly and print in messages.
struct ListedFile
{
    QString name;
    qint64 bytes = 0;
    QByteArray sha256; // lower-case hex
};

// Exempt from the "not listed" check in mismatches(), since a file cannot practically state its
// own sum.
const QString readmeName = QStringLiteral("README.md");

// Strips blanks and one pair of backquotes, so " `a.mdb` " gives a.mdb. The size check keeps a
// lone backquote from counting as both the opening and the closing one.
QString cell(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.size() >= 2 && trimmed.startsWith(u'`') && trimmed.endsWith(u'`'))
        trimmed = trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

// The rows of the table under "## Files": | `name` | bytes | `sha256` |.
std::optional<QList<ListedFile>> listedFiles(const QByteArray &readme, QString *problem)
{
    const QStringList lines = QString::fromUtf8(readme).split(u'\n');
    // Matches the whole line, so a README with CRLF line ends is refused here: its heading would
    // still carry the '\r'.
    qsizetype i = lines.indexOf(QStringLiteral("## Files"));
    if (i < 0) {
        *problem = QStringLiteral("the README has no '## Files' section");
        return std::nullopt;
    }
    // Moves from the heading to the first line that starts with '|'. If there is none, i ends at
    // lines.size().
    while (++i < lines.size() && !lines.at(i).startsWith(u'|')) {
    }
    // value() gives an empty string when i is past the end, where at() must not be called. That
    // splits into one part and fails the next check.
    const QStringList header = lines.value(i).split(u'|');
    // "| file | bytes | sha256 |" splits into five parts: the three cells and an empty string at
    // either end.
    if (header.size() != 5 || cell(header.at(1)) != u"file" || cell(header.at(2)) != u"bytes"
        || cell(header.at(3)) != u"sha256") {
        *problem = QStringLiteral("the table under '## Files' does not start with | file | bytes | sha256 |");
        return std::nullopt;
    }
    // Only lower case is accepted because toHex() writes lower case and the sums are compared byte
    // by byte.
    static const QRegularExpression hexSum(QStringLiteral("^[0-9a-f]{64}$"));
    QList<ListedFile> files;
    // Skips the header and the line of dashes below it. The table ends at the first line without a
    // leading '|'; a table with no rows gives an empty list, not an error.
    for (i += 2; i < lines.size() && lines.at(i).startsWith(u'|'); ++i) {
        const QStringList cells = lines.at(i).trimmed().split(u'|');
        ListedFile file;
        // Stays false when the row does not have five parts, so the one check below refuses a
        // wrong shape as well as a size such as "twelve".
        bool sized = false;
        if (cells.size() == 5) {
            file.name = cell(cells.at(1));
            file.bytes = cell(cells.at(2)).toLongLong(&sized);
            file.sha256 = cell(cells.at(3)).toLatin1();
        }
        if (!sized || file.name.isEmpty() || !hexSum.match(QString::fromLatin1(file.sha256)).hasMatch()) {
            *problem = QStringLiteral("the README's row '%1' is not | `name` | bytes | `sha256` |").arg(lines.at(i));
            return std::nullopt;
        }
        files.append(file);
    }
    return files;
}

// Gives an empty array when the file cannot be read. A listed sum has 64 digits, so such a file
// shows up as a mismatch.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// Every way the folder differs from its list, one line each; nothing when all match.
QStringList mismatches(const QString &folder, const QList<ListedFile> &listed)
{
    QStringList found;
    QStringList names;
    for (const ListedFile &file : listed) {
        names << file.name;
        const QString path = QDir(folder).filePath(file.name);
        const QFileInfo info(path);
        // A folder of the same name counts as missing too. Going on to the next file avoids
        // further lines about its size and sum.
        if (!info.isFile()) {
            found << QStringLiteral("%1 is listed but missing").arg(file.name);
            continue;
        }
        // Size and sum are checked separately, so a shortened file gives two lines, the size
        // first. aChangedFolderIsCaught() looks at the first line and depends on this order.
        if (info.size() != file.bytes)
            found << QStringLiteral("%1 has %2 bytes, the README says %3").arg(file.name).arg(info.size()).arg(file.bytes);
        if (const QByteArray sum = sha256Of(path); sum != file.sha256)
            found << QStringLiteral("%1 has the SHA-256 %2, the README says %3")
                         .arg(file.name, QString::fromLatin1(sum), QString::fromLatin1(file.sha256));
    }
    // Hidden files are included, so a dot file left by an editor is reported; subfolders are not
    // looked at.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name != readmeName && !names.contains(name))
            found << QStringLiteral("%1 is not listed in the README").arg(name);
    }
    return found;
}

// Drops the reason for a failure: an unreadable or malformed README gives an empty list.
// theReadmeListsTheFixturesTheTestsUse() is the test that reports the reason.
QList<ListedFile> listedHere()
{
    QString problem;
    QFile readme(JetFixtures::path(readmeName));
    if (!readme.open(QIODevice::ReadOnly))
        return {};
    return listedFiles(readme.readAll(), &problem).value_or(QList<ListedFile>());
}

bool copyFolder(const QString &from, const QString &to)
{
    for (const QString &name : QDir(from).entryList(QDir::Files, QDir::Name)) {
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
        // The copy inherits the fixture's permissions, and a read-only one could not be opened by
        // changeFile().
        QFile::setPermissions(QDir(to).filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

// Reads the whole file, lets the callback edit the bytes in memory and writes the result back over
// the old content.
bool changeFile(const QString &path, const std::function<void(QByteArray &)> &change)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    change(bytes);
    // Emptying the file first keeps a shorter result from leaving the old tail behind. The seek
    // makes sure that writing starts at offset 0, since readAll() moved the position to the end.
    return file.resize(0) && file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace

class TestFixtureSums : public QObject
{
    Q_OBJECT

private slots:
    void theReadmeListsTheFixturesTheTestsUse()
    {
        QFile readme(JetFixtures::path(readmeName));
        QVERIFY2(readme.open(QIODevice::ReadOnly), qPrintable(readme.fileName()));
        QString problem;
        const std::optional<QList<ListedFile>> listed = listedFiles(readme.readAll(), &problem);
        QVERIFY2(listed, qPrintable(problem));
        QStringList names;
        for (const ListedFile &file : *listed)
            names << file.name;
        // Both lists are sorted, so the order of rows in the README does not matter. A fixture
        // added to the README or to this list alone fails the comparison.
        names.sort();
        QStringList used{JetFixtures::velluna, JetFixtures::noTblMain, JetFixtures::access97};
        used.sort();
        QCOMPARE(names, used);
    }

    void everyFixtureMatchesTheReadme_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QByteArray>("sha256");
        for (const ListedFile &file : listedHere())
            QTest::newRow(qPrintable(file.name)) << file.name << file.bytes << file.sha256;
    }

    void everyFixtureMatchesTheReadme()
    {
        QFETCH(QString, name);
        QFETCH(qint64, bytes);
        QFETCH(QByteArray, sha256);
        const QString path = JetFixtures::path(name);
        QCOMPARE(QFileInfo(path).size(), bytes);
        QCOMPARE(sha256Of(path), sha256);
    }

    void theFolderHoldsOnlyWhatIsListed()
    {
        const QList<ListedFile> listed = listedHere();
        // An empty list means the README could not be read or parsed. Stopping here keeps that
        // apart from a folder full of unlisted files.
        QVERIFY(!listed.isEmpty());
        QCOMPARE(mismatches(QStringLiteral(JET_FIXTURES_DIR), listed), QStringList());
    }

    // The check itself, on a copy of the folder changed in each way a fixture can go wrong.
    void aChangedFolderIsCaught_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one byte changed") << "flip" << "velluna-jet4.mdb has the SHA-256 ";
        // 266240 bytes plus one gives 266241. The sizes are written out here, so a new velluna
        // fixture needs this row changed along with the README.
        QTest::newRow("a byte added") << "append" << "velluna-jet4.mdb has 266241 bytes, the README says 266240";
        QTest::newRow("cut short") << "truncate" << "velluna-jet4.mdb has 4096 bytes";
        QTest::newRow("removed") << "remove" << "velluna-jet4.mdb is listed but missing";
        QTest::newRow("a file beside them") << "extra" << "extra.mdb is not listed in the README";
    }

    void aChangedFolderIsCaught()
    {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(copyFolder(QStringLiteral(JET_FIXTURES_DIR), dir.path()));
        const QList<ListedFile> listed = listedHere();
        // The untouched copy has to match first, or a mismatch found later would not prove that
        // the change was noticed.
        QCOMPARE(mismatches(dir.path(), listed), QStringList());

        const QString target = dir.filePath(JetFixtures::velluna);
        // Flips the lowest bit of the middle byte, 0x40 becoming 0x41 for instance. The size stays
        // the same, so only the sum can reveal it.
        if (change == u"flip")
            QVERIFY(changeFile(target, [](QByteArray &bytes) { bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01); }));
        if (change == u"append")
            QVERIFY(changeFile(target, [](QByteArray &bytes) { bytes.append('\n'); }));
        if (change == u"truncate")
            QVERIFY(changeFile(target, [](QByteArray &bytes) { bytes.truncate(4096); }));
        if (change == u"remove")
            QVERIFY(QFile::remove(target));
        // The content is a valid fixture; only the name is unknown to the README.
        if (change == u"extra")
            QVERIFY(QFile::copy(target, dir.filePath(QStringLiteral("extra.mdb"))));

        const QStringList found = mismatches(dir.path(), listed);
        QVERIFY2(!found.isEmpty(), "the change went unnoticed");
        QVERIFY2(found.first().startsWith(expected), qPrintable(found.join(u'\n')));
    }

    void aMalformedTableIsRefused_data()
    {
        QTest::addColumn<QByteArray>("readme");
        QTest::addColumn<QString>("problem");
        const QByteArray header = "## Files\n\n| file | bytes | sha256 |\n| --- | --- | --- |\n";
        QTest::newRow("no section") << QByteArray("# Fixtures\n") << "no '## Files' section";
        QTest::newRow("other columns") << QByteArray("## Files\n\n| file | sha1 |\n| --- | --- |\n")
                                       << "does not start with | file | bytes | sha256 |";
        QTest::newRow("a short sum") << header + "| `a.mdb` | 12 | `03c96e` |\n" << "the README's row '| `a.mdb`";
        // The sum is well formed here, 64 times 'a', so only the size can be the cause of the
        // refusal.
        QTest::newRow("a size that is no number") << header + "| `a.mdb` | twelve | `" + QByteArray(64, 'a') + "` |\n"
                                                  << "the README's row";
        // With one cell fewer the row splits into four parts instead of five.
        QTest::newRow("a missing cell") << header + "| `a.mdb` | `" + QByteArray(64, 'a') + "` |\n"
                                        << "the README's row";
    }

    void aMalformedTableIsRefused()
    {
        QFETCH(QByteArray, readme);
        QFETCH(QString, problem);
        QString found;
        QVERIFY(!listedFiles(readme, &found));
        QVERIFY2(found.contains(problem), qPrintable(found));
    }
};

QTEST_GUILESS_MAIN(TestFixtureSums)
#include "test_fixturesums.moc"
