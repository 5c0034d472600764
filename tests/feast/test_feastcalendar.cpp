/*
 * Checks the table of nineteen feasts and the two functions that read it: feastDateIn, which turns
 * a text such as "March 21" into a date in a given year, and UpcomingFeast, which picks the feast
 * to offer on a given day. The tables are filled once into a shared Session before the first test,
 * and the tests only read them. Fixed rows cover the edges of the 18-day window, and a walk
 * through a whole leap year covers the days between.
 */
#include "common/session.h"
#include "feast/feastcalendar.h"

#include <QLocale>
#include <QTest>

class TestFeastCalendar : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before the others. Without it the tables they read would not
    // have been filled by InitTables.
    void initTestCase()
    {
        InitTables(m_session);
    }

    void tablesNameTheNineteenFeasts()
    {
        // Feasts are numbered from 1, so entry 0 stays empty and a feast's number is also its
        // index.
        QCOMPARE(m_session.FeastNames[0], QString());
        QCOMPARE(m_session.FeastDates[0], QString());
        QCOMPARE(m_session.FeastNames[1], QStringLiteral("Splendor"));
        QCOMPARE(m_session.FeastDates[1], QStringLiteral("March 21"));
        QCOMPARE(m_session.FeastNames[16], QStringLiteral("Honour"));
        QCOMPARE(m_session.FeastDates[16], QStringLiteral("December 31"));
        QCOMPARE(m_session.FeastNames[19], QStringLiteral("Loftiness"));
        QCOMPARE(m_session.FeastDates[19], QStringLiteral("March 2"));
        QCOMPARE(feastListText(m_session, 1), QStringLiteral("Splendor (March 21)"));
        QCOMPARE(feastListText(m_session, 17), QStringLiteral("Sovereignty (January 19)"));
    }

    // Read from March 21 on, the dates follow one another at nineteen days, Dominion to Loftiness excepted.
    void datesAreNineteenDaysApart_data()
    {
        QTest::addColumn<int>("year");
        // The year is the one in which the round of feasts begins, on March 21. Its last three
        // feasts fall in the next year, so 2027 is the row that meets the leap day of 2028.
        QTest::newRow("Dominion to Loftiness in a leap year") << 2027;
        QTest::newRow("Dominion to Loftiness in a common year") << 2028;
    }

    void datesAreNineteenDaysApart()
    {
        QFETCH(int, year);
        QDate previous = *feastDateIn(m_session.FeastDates[1], year);
        for (int i = 2; i <= Session::feastCount; ++i) {
            // Feast 16 is on December 31, so from 17 on the date belongs to the following year.
            // December 31 to January 19 is again 19 days.
            const std::optional<QDate> date = feastDateIn(m_session.FeastDates[static_cast<size_t>(i)],
                                                          i >= 17 ? year + 1 : year);
            QVERIFY2(date.has_value(), qPrintable(m_session.FeastDates[static_cast<size_t>(i)]));
            // From February 7 to March 2 is 23 days, or 24 with a February 29 between them. The
            // leap year to ask about is the next one, where both dates lie.
            const qint64 expected = i == 19 ? (QDate::isLeapYear(year + 1) ? 24 : 23) : 19;
            QCOMPARE(previous.daysTo(*date), expected);
            previous = *date;
        }
    }

    void upcomingFeast_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("feast");

        QTest::newRow("Splendor on its day") << QDate(2027, 3, 21) << 1;
        // The window runs from 0 to 18 days ahead. On March 2 Loftiness is 0 days off and Splendor
        // 19, so only Loftiness qualifies; a day later Splendor is 18 days off and takes over.
        QTest::newRow("Loftiness on its day, Splendor 19 days off") << QDate(2027, 3, 2) << 19;
        QTest::newRow("Splendor 18 days off") << QDate(2027, 3, 3) << 1;
        QTest::newRow("Honour on its day") << QDate(2027, 12, 31) << 16;
        QTest::newRow("Sovereignty 18 days off on New Year") << QDate(2027, 1, 1) << 17;
        QTest::newRow("Beauty 8 days off") << QDate(2027, 4, 20) << 3;
        QTest::newRow("Grandeur 18 days off") << QDate(2027, 4, 29) << 4;
        QTest::newRow("the day after a feast offers the next") << QDate(2027, 4, 10) << 3;
        QTest::newRow("Dominion on its day") << QDate(2027, 2, 7) << 18;
        QTest::newRow("Questions on its day, not Honour 19 days off") << QDate(2027, 12, 12) << 15;
        QTest::newRow("Honour 18 days off") << QDate(2027, 12, 13) << 16;

        // After Dominion nothing is within 18 days until Loftiness is: the fallback gives Loftiness.
        QTest::newRow("common year, 8 February, fallback") << QDate(2027, 2, 8) << 19;
        // February 11 to March 2 is 19 days in a common year, one too many for the window;
        // February 12 is the first day inside it. In a leap year February 12 is still 19 days off.
        QTest::newRow("common year, 11 February, fallback") << QDate(2027, 2, 11) << 19;
        QTest::newRow("common year, 12 February, Loftiness 18 days off") << QDate(2027, 2, 12) << 19;
        QTest::newRow("leap year, 8 February, fallback") << QDate(2028, 2, 8) << 19;
        QTest::newRow("leap year, 12 February, fallback") << QDate(2028, 2, 12) << 19;
        QTest::newRow("leap year, 29 February") << QDate(2028, 2, 29) << 19;
        QTest::newRow("leap year, 3 March") << QDate(2028, 3, 3) << 1;
        QTest::newRow("leap year, 31 December") << QDate(2028, 12, 31) << 16;
        QTest::newRow("leap year, 1 January") << QDate(2028, 1, 1) << 17;
    }

    void upcomingFeast()
    {
        QFETCH(QDate, today);
        QFETCH(int, feast);
        QCOMPARE(UpcomingFeast(today, m_session.FeastDates), feast);
    }

    // Every day of a year offers the feast that falls on it or comes next, within 18 days, bar the fallback.
    void everyDayOffersTheNextFeast()
    {
        for (QDate day(2028, 1, 1); day.year() == 2028; day = day.addDays(1)) {
            const int feast = UpcomingFeast(day, m_session.FeastDates);
            // The range is checked first because the number is used as an index on the next line.
            QVERIFY(feast >= 1 && feast <= 19);
            // The same year will do even at its ends: early January leads to January 19, and
            // December 31 is a feast day itself.
            const qint64 days = day.daysTo(*feastDateIn(m_session.FeastDates[static_cast<size_t>(feast)], 2028));
            // Only Loftiness may lie further off than 18 days; on February 8, 2028 it is 23 days
            // away. A feast already past gives a negative number and fails.
            const bool fallback = feast == 19 && days >= 19;
            QVERIFY2((days >= 0 && days < 19) || fallback, qPrintable(day.toString(Qt::ISODate)));
        }
    }

    void monthNamesAreEnglishWhateverTheLanguage()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const std::optional<QDate> march = feastDateIn(QStringLiteral("March 21"), 2027);
        const int upcoming = UpcomingFeast(QDate(2027, 3, 21), m_session.FeastDates);
        // The default locale is restored before anything is compared, because a failing QCOMPARE
        // leaves the function at once and would leave German set for the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(march, std::optional<QDate>(QDate(2027, 3, 21)));
        QCOMPARE(upcoming, 1);
    }

    void dateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("a table entry") << "September 27" << QDate(2027, 9, 27);
        QTest::newRow("letter case") << "december 31" << QDate(2027, 12, 31);
        // An invalid QDate in the second column means that the text must give no date.
        QTest::newRow("German month") << "Dezember 31" << QDate();
        QTest::newRow("no such day") << "February 30" << QDate();
        QTest::newRow("no day") << "March" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }

    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> read = feastDateIn(text, 2027);
        // Presence is compared first, so a text wrongly accepted or wrongly refused fails here and
        // the value is read only when there is one.
        QCOMPARE(read.has_value(), date.isValid());
        if (read)
            QCOMPARE(*read, date);
    }

private:
    Session m_session;
};

QTEST_GUILESS_MAIN(TestFeastCalendar)
#include "test_feastcalendar.moc"
