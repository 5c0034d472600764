#include "reading/pagecomposer.h"

#include <QTest>

class TestPageComposer : public QObject
{
    Q_OBJECT

private slots:
    void caption_data()
    {
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<QString>("fromPage");
        QTest::addColumn<QString>("toPage");
        QTest::addColumn<bool>("queryActive");
        QTest::addColumn<QString>("expected");

        QTest::newRow("three sections over two pages")
            << QVariant(QStringLiteral("XII")) << "34" << "36" << false << "Lumivane - Section: XII  pp.34-36";
        QTest::newRow("next record on the same page") << QVariant(QStringLiteral("XII")) << "34" << "34" << false
                                                      << "Lumivane - Section: XII  p.34";
        QTest::newRow("next record on the next page") << QVariant(QStringLiteral("XII")) << "34" << "35" << false
                                                      << "Lumivane - Section: XII  pp.34-35";
        QTest::newRow("empty numeral") << QVariant(QString()) << "34" << "35" << false << "Lumivane  pp.34-35";
        QTest::newRow("null numeral") << QVariant() << "34" << "35" << false << "Lumivane  pp.34-35";
        QTest::newRow("query keeps the single page") << QVariant(QStringLiteral("XII")) << "34" << "40" << true
                                                     << "Lumivane - Section: XII  p.34";
        QTest::newRow("pages compared as text") << QVariant(QStringLiteral("I")) << "3" << "03" << false
                                                << "Lumivane - Section: I  pp.3-03";
    }

    void caption()
    {
        QFETCH(QVariant, roman);
        QFETCH(QString, fromPage);
        QFETCH(QString, toPage);
        QFETCH(bool, queryActive);
        QFETCH(QString, expected);
        QCOMPARE(PageComposer::caption(roman, fromPage, toPage, queryActive), expected);
    }

    // Every book but the sample is named by its title in the caption.
    void captionName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("the sample") << "Lumivane: Study Tool" << "Lumivane - Section: XII  pp.34-36";
        QTest::newRow("no title read yet") << "" << "Lumivane - Section: XII  pp.34-36";
        QTest::newRow("another book") << "Psalms" << "Psalms - Section: XII  pp.34-36";
    }

    void captionName()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QCOMPARE(PageComposer::caption(QStringLiteral("XII"), QStringLiteral("34"), QStringLiteral("36"), false,
                                       PageComposer::captionName(title)),
                 caption);
    }

    void displayCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << 100 << false;
        QTest::newRow("exactly the limit") << 31500 << false;
        QTest::newRow("one over the limit") << 31501 << true;
        QTest::newRow("far over") << 40000 << true;
    }

    void displayCut()
    {
        QFETCH(int, length);
        QFETCH(bool, cut);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(QLatin1Char('a' + i % 26));
        const QString shown = PageComposer::truncatedForDisplay(text);
        if (!cut) {
            QCOMPARE(shown, text);
            return;
        }
        QCOMPARE(shown.left(31500), text.left(31500));
        QCOMPARE(shown.mid(31500),
                 QStringLiteral("\r\n\r\n-----------------\r\nWARNING: You requested more than 32,000 characters, "
                                "which is more than can be displayed. This output has been truncated to 31500 "
                                "characters."));
    }

    void sectionText()
    {
        QCOMPARE(PageComposer::sectionText(QStringLiteral("Love")), QStringLiteral("Love\r\n\r\n"));
        QCOMPARE(PageComposer::sectionText(QVariant()), QStringLiteral("\r\n\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestPageComposer)
#include "test_pagecomposer.moc"
