#include "output/outputtools.h"
#include "output/printing.h"
#include "output/referencecopy.h"
#include "support/readingfixture.h"

#include "common/textbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

const QString sep = QStringLiteral("\r\n\r\n");

// Three sections on one screen page: the second two lines long, the third without a numeral.
std::vector<TestRow> referenceRows()
{
    return {{1, QStringLiteral("I"), 3, QStringLiteral("First section text."), QVariant()},
            {2, QStringLiteral("XII"), 34, QStringLiteral("Second & <last> text.\r\nIts second line."), QVariant()},
            {3, QVariant(), 35, QStringLiteral("Third section text."), QVariant()},
            {4, QStringLiteral("IV"), 36, QStringLiteral("Fourth, on the next page."), QVariant()}};
}

QString reference(const QString &where)
{
    return QStringLiteral("\u2014 Lumivane: Study Tool, ") + where;
}

} // namespace

class TestCopyReference : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->setText(QStringLiteral("held before")); }

    void copiesWithWhereItIsFrom_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        const int second = 19 + 4; // where section XII begins in the page text
        const int third = second + 39 + 4;
        QTest::newRow("no selection: the whole page")
            << 0 << 0
            << QStringLiteral("First section text.") + sep + QStringLiteral("Second & <last> text.\r\nIts second line.") + sep
                   + QStringLiteral("Third section text.\r\n") + reference(QStringLiteral("Section I, p. 3"))
            << QStringLiteral("<p>First section text.</p><p>Second &amp; &lt;last&gt; text.<br>Its second line.</p>"
                              "<p>Third section text.</p><p><i>")
                   + reference(QStringLiteral("Section I, p. 3")) + QStringLiteral("</i></p>");
        QTest::newRow("within the second section")
            << second << 6 << QStringLiteral("Second\r\n") + reference(QStringLiteral("Section XII, p. 34"))
            << QStringLiteral("<p>Second</p><p><i>") + reference(QStringLiteral("Section XII, p. 34"))
                   + QStringLiteral("</i></p>");
        QTest::newRow("from the first section into the second: the first names it")
            << 6 << 32
            << QStringLiteral("section text.") + sep + QStringLiteral("Second & <last>\r\n")
                   + reference(QStringLiteral("Section I, p. 3"))
            << QStringLiteral("<p>section text.</p><p>Second &amp; &lt;last&gt;</p><p><i>")
                   + reference(QStringLiteral("Section I, p. 3")) + QStringLiteral("</i></p>");
        QTest::newRow("a section without a numeral names its page")
            << third << 5 << QStringLiteral("Third\r\n") + reference(QStringLiteral("p. 35"))
            << QStringLiteral("<p>Third</p><p><i>") + reference(QStringLiteral("p. 35")) + QStringLiteral("</i></p>");
        QTest::newRow("across a line break")
            << second + 16 << 13 << QStringLiteral("text.\r\nIts se\r\n") + reference(QStringLiteral("Section XII, p. 34"))
            << QStringLiteral("<p>text.<br>Its se</p><p><i>") + reference(QStringLiteral("Section XII, p. 34"))
                   + QStringLiteral("</i></p>");
    }

    void copiesWithWhereItIsFrom()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(QString, html);
        Reading r(referenceRows(), 3);
        Printing printing;
        OutputTools tools(r.room(), printing);
        QVERIFY(r.start());
        QAction *copy = r.item(MenuAction::CopyWithReference);
        QVERIFY(copy->isEnabled());
        r.shell.pagePane()->setSelection(start, length);
        copy->trigger();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), text);
        QVERIFY(data->hasHtml());
        QCOMPARE(data->html(), html);
        QVERIFY(r.ui.messages.isEmpty());
    }

    void theReferenceLine_data()
    {
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<QString>("line");
        QTest::newRow("a numeral") << QVariant(QStringLiteral("XII")) << qint64(34)
                                   << QStringLiteral("\u2014 Title, Section XII, p. 34");
        QTest::newRow("blanks around it") << QVariant(QStringLiteral(" IV ")) << qint64(7)
                                          << QStringLiteral("\u2014 Title, Section IV, p. 7");
        QTest::newRow("Null") << QVariant() << qint64(3) << QStringLiteral("\u2014 Title, p. 3");
        QTest::newRow("empty") << QVariant(QString()) << qint64(3) << QStringLiteral("\u2014 Title, p. 3");
    }

    void theReferenceLine()
    {
        QFETCH(QVariant, roman);
        QFETCH(qint64, page);
        QFETCH(QString, line);
        QCOMPARE(ReferenceCopy::referenceLine(QStringLiteral("Title"), roman, page), line);
    }
};

QTEST_MAIN(TestCopyReference)
#include "test_copyreference.moc"
