#include "app/commandline.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void reply_data();
    void reply();
    void program_data();
    void program();
};

void TestCommandLine::reply_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected"); // "" = the reader starts

    const QString version = CommandLine::versionText(QStringLiteral("1.2.3"));
    const QString help = CommandLine::helpText();
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << version;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << version;
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << help;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << help;
    QTest::newRow("a file is ignored") << QStringList{QStringLiteral("/tmp/book.mdb")} << QString();
    QTest::newRow("an unknown option is ignored") << QStringList{QStringLiteral("--fullscreen")} << QString();
    QTest::newRow("Qt's own options pass") << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << QString();
    QTest::newRow("after other arguments") << QStringList{QStringLiteral("x"), QStringLiteral("--help")} << help;
    QTest::newRow("the first decides: help") << QStringList{QStringLiteral("--help"), QStringLiteral("--version")} << help;
    QTest::newRow("the first decides: version") << QStringList{QStringLiteral("-v"), QStringLiteral("-h")} << version;
    QTest::newRow("after -- it is no option") << QStringList{QStringLiteral("--"), QStringLiteral("--version")} << QString();
    QTest::newRow("prefixes are not options") << QStringList{QStringLiteral("--vers"), QStringLiteral("--helpme")} << QString();
    QTest::newRow("letter case counts") << QStringList{QStringLiteral("--VERSION")} << QString();
}

void TestCommandLine::reply()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const std::optional<QString> answer = CommandLine::reply(arguments, QStringLiteral("1.2.3"));
    if (expected.isEmpty())
        QVERIFY2(!answer, qPrintable(answer.value_or(QString())));
    else
        QCOMPARE(answer.value_or(QStringLiteral("<starts the reader>")), expected);
}

void TestCommandLine::program_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    const QString version = qEnvironmentVariable("LUMIVANE_VERSION");
    QTest::newRow("--version") << QStringLiteral("--version") << QStringLiteral("Lumivane %1\n").arg(version);
    QTest::newRow("--help") << QStringLiteral("--help") << CommandLine::helpText();
}

// The real program answers and ends with no display at all, and opens no book or settings file.
void TestCommandLine::program()
{
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    const QString program = qEnvironmentVariable("LUMIVANE_PROGRAM");
    QVERIFY2(!program.isEmpty(), "LUMIVANE_PROGRAM names the built program");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/nonexistent/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/nonexistent/config"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {argument});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), expected);
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
