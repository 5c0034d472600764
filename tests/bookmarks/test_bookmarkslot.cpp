/*
 * Checks the rules of BookmarkSlots on plain values, without opening a window. They follow a
 * bookmark's life: a record becomes a slot, the slot goes to the lowest free place in the table,
 * its caption goes to the menu, its ID text becomes the operand of a jump, and the rows of the
 * edit dialog are packed back into the table. Two readings of the ID text stand side by side and
 * must not be confused: idValue takes the number a text begins with, while jumpOperand accepts the
 * text as a whole or not at all.
 */
#include "bookmarkfixture.h"

#include <QTest>

using Rows = std::array<BookmarkSlot, BookmarkSlots::bookmarkCount>;
// Rows has one place for each of slots 0 to 8 and none for slot 9. The declaration makes the array
// known to Qt's meta-type system, through which addColumn and QFETCH pass it.
Q_DECLARE_METATYPE(Rows)

namespace {

// What packing leaves in a slot without a bookmark. It differs from a default BookmarkSlot, whose
// ID is empty, so the two do not compare equal.
const BookmarkSlot emptied{QString(), QString(), QString(), QStringLiteral("-1")};

// Builds the table that packing should give: the kept slots from 0 on, emptied ones up to slot 8,
// and slot 9 set apart because packing carries it over instead of emptying it.
BookmarkTable packedTable(std::vector<BookmarkSlot> kept, const BookmarkSlot &slot9 = {})
{
    kept.resize(BookmarkSlots::bookmarkCount, emptied);
    BookmarkTable table = tableOf(kept);
    BookmarkSlots::setSlot(table, 9, slot9);
    return table;
}

Rows rowsOf(std::vector<BookmarkSlot> rows)
{
    // Brings the list to exactly nine, so that the copy below fills the array and cannot run past
    // its end. Rows not given become default slots, which count as cleared.
    rows.resize(BookmarkSlots::bookmarkCount);
    Rows all;
    std::copy(rows.begin(), rows.end(), all.begin());
    return all;
}

} // namespace

class TestBookmarkSlot : public QObject
{
    Q_OBJECT

private slots:
    void lowestFreeSlot_data()
    {
        QTest::addColumn<BookmarkTable>("table");
        QTest::addColumn<int>("expected");
        const BookmarkSlot used = bookmarkOn(4, QStringLiteral("used"));
        QTest::newRow("first start") << BookmarkTable() << 0;
        QTest::newRow("a gap at slot 1") << tableOf({used, {}, used}) << 1;
        // The description alone decides: section, page and ID are filled in here, yet slot 0 is
        // free.
        QTest::newRow("an empty description is free whatever else the slot holds")
            << tableOf({{QString(), QStringLiteral("IV"), QStringLiteral("4"), QStringLiteral("4")}, used}) << 0;
        // One blank is a description, so slot 0 is taken and the answer is slot 1.
        QTest::newRow("a description of blanks is not free") << tableOf({{QStringLiteral(" "), {}, {}, {}}}) << 1;
        // With slots 0 to 8 all taken the answer is -1, which a caller must check before using it
        // as an index.
        QTest::newRow("nine used") << tableOf(std::vector<BookmarkSlot>(9, used)) << -1;
        QTest::newRow("only the last free") << tableOf(std::vector<BookmarkSlot>(8, used)) << 8;
    }

    void lowestFreeSlot()
    {
        QFETCH(BookmarkTable, table);
        QFETCH(int, expected);
        QCOMPARE(BookmarkSlots::lowestFreeSlot(table), expected);
    }

    void idValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Text without a leading number gives 0. Like -1, that is not positive, so the edit dialog
        // shows no row for it.
        QTest::newRow("never used") << QString() << 0.0;
        QTest::newRow("a whole number") << QStringLiteral("12") << 12.0;
        QTest::newRow("leading blanks") << QStringLiteral("  12") << 12.0;
        QTest::newRow("leading tab") << QStringLiteral("\t4") << 4.0;
        QTest::newRow("emptied by the edit dialog") << QStringLiteral("-1") << -1.0;
        QTest::newRow("explicit plus") << QStringLiteral("+7") << 7.0;
        // Reading stops at the first character that cannot belong to the number. jumpOperand
        // refuses the same text.
        QTest::newRow("letters after the number") << QStringLiteral("12abc") << 12.0;
        QTest::newRow("letters first") << QStringLiteral("abc12") << 0.0;
        QTest::newRow("a fraction") << QStringLiteral("3.5") << 3.5;
        QTest::newRow("a sign alone") << QStringLiteral("-") << 0.0;
    }

    void idValue()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // QCOMPARE allows doubles a small relative difference, but none against 0.0, so the zero
        // rows ask for an exact zero.
        QCOMPARE(BookmarkSlots::idValue(text), expected);
    }

    void idText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 12.0 << QStringLiteral("12");
        QTest::newRow("emptied") << -1.0 << QStringLiteral("-1");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("a fraction survives") << 3.5 << QStringLiteral("3.5");
        // This is 2^53 - 1, within the range where a double holds each whole number exactly. Qt's
        // default of six significant digits would turn it into 9.0072e+15 and lose the ID.
        QTest::newRow("a large ID stays exact") << 9007199254740991.0 << QStringLiteral("9007199254740991");
    }

    void idText()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(BookmarkSlots::idText(value), expected);
    }

    void jumpOperand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<QVariant>("operand");
        QTest::newRow("a whole number") << QStringLiteral("12") << true << QVariant::fromValue<qint64>(12);
        QTest::newRow("blanks trimmed") << QStringLiteral("  12 ") << true << QVariant::fromValue<qint64>(12);
        QTest::newRow("negative") << QStringLiteral("-1") << true << QVariant::fromValue<qint64>(-1);
        // A fraction of zero still gives a 64-bit whole number, the same operand as plain "5".
        QTest::newRow("a whole number written with a fraction") << QStringLiteral("5.0") << true
                                                                  << QVariant::fromValue<qint64>(5);
        QTest::newRow("a true fraction") << QStringLiteral("5.5") << true << QVariant(5.5);
        QTest::newRow("no digit before the point") << QStringLiteral(".5") << true << QVariant(0.5);
        // The largest signed 64-bit number is about 9.2e18, so 1e20 does not fit and stays a
        // double.
        QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999") << true << QVariant(1e20);
        QTest::newRow("empty") << QString() << false << QVariant();
        QTest::newRow("letters") << QStringLiteral("abc") << false << QVariant();
        QTest::newRow("letters after digits") << QStringLiteral("12abc") << false << QVariant();
        QTest::newRow("a blank inside") << QStringLiteral("1 2") << false << QVariant();
        // Many number parsers would read this as 1000; here an exponent makes the text no number.
        QTest::newRow("an exponent") << QStringLiteral("1e3") << false << QVariant();
        QTest::newRow("a sign alone") << QStringLiteral("-") << false << QVariant();
    }

    void jumpOperand()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(QVariant, operand);
        const std::optional<QVariant> got = BookmarkSlots::jumpOperand(text);
        QCOMPARE(got.has_value(), isNumber);
        if (got) {
            // QVariant compares numbers by value across types, so a double 5.0 would equal a
            // 64-bit 5. The type has to be checked separately.
            QCOMPARE(got->typeId(), operand.typeId());
            QCOMPARE(*got, operand);
        }
    }

    void fromRecord_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<BookmarkSlot>("expected");
        QTest::newRow("description trimmed")
            << QStringLiteral("  Mercy and light  ") << QVariant(QStringLiteral("XII"))
            << BookmarkSlot{QStringLiteral("Mercy and light"), QStringLiteral("XII"), QStringLiteral("8"),
                            QStringLiteral("12")};
        QTest::newRow("numeral trimmed") << QStringLiteral("a") << QVariant(QStringLiteral(" IV "))
                                         << BookmarkSlot{QStringLiteral("a"), QStringLiteral("IV"),
                                                         QStringLiteral("8"), QStringLiteral("12")};
        // A missing numeral is stored as one blank, not as empty text, and that blank is what
        // makes the menu caption begin with two.
        QTest::newRow("no numeral: one blank") << QStringLiteral("a") << QVariant()
                                               << BookmarkSlot{QStringLiteral("a"), QStringLiteral(" "),
                                                               QStringLiteral("8"), QStringLiteral("12")};
        QTest::newRow("a blank numeral is no numeral either")
            << QStringLiteral("a") << QVariant(QStringLiteral("  "))
            << BookmarkSlot{QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("8"), QStringLiteral("12")};
    }

    void fromRecord()
    {
        QFETCH(QString, description);
        QFETCH(QVariant, roman);
        QFETCH(BookmarkSlot, expected);
        // Page 8 and ID 12 are the same for each row and must come out as the texts "8" and "12",
        // though they go in as different integer types.
        QCOMPARE(BookmarkSlots::fromRecord(description, roman, QVariant(8), QVariant::fromValue<qint64>(12)),
                 expected);
    }

    void menuCaption_data()
    {
        QTest::addColumn<BookmarkSlot>("slot");
        QTest::addColumn<QString>("expected");
        QTest::newRow("section, blank, description; no page")
            << bookmarkOn(12, QStringLiteral("On mercy")) << QStringLiteral("XII On mercy");
        QTest::newRow("a blank section begins with two blanks")
            << BookmarkSlot{QStringLiteral("Untitled"), QStringLiteral(" "), QStringLiteral("3"), QStringLiteral("1")}
            << QStringLiteral("  Untitled");
        QTest::newRow("one character") << bookmarkOn(2, QStringLiteral("x")) << QStringLiteral("II x");
    }

    void menuCaption()
    {
        QFETCH(BookmarkSlot, slot);
        QFETCH(QString, expected);
        QCOMPARE(BookmarkSlots::menuCaption(slot), expected);
    }

    void packed_data()
    {
        QTest::addColumn<BookmarkTable>("before");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<BookmarkTable>("expected");
        const BookmarkSlot a = bookmarkOn(1, QStringLiteral("a"));
        const BookmarkSlot b = bookmarkOn(5, QStringLiteral("b"));
        const BookmarkSlot c = bookmarkOn(9, QStringLiteral("c"));
        const BookmarkTable three = tableOf({a, b, c});

        // Row 0 has no description, so b and c move to slots 0 and 1, and slots 2 to 8 are emptied
        // with ID -1.
        QTest::newRow("first row cleared: the others move up")
            << three << rowsOf({{}, b, c}) << packedTable({b, c});
        QTest::newRow("a gap in the middle closes") << three << rowsOf({a, {}, c}) << packedTable({a, c});
        // Even with nothing cleared the table changes: slots 3 to 8, unused before, now carry ID
        // -1.
        QTest::newRow("all kept in order") << three << rowsOf({a, b, c}) << packedTable({a, b, c});
        QTest::newRow("nothing kept: nine slots emptied with ID -1") << three << rowsOf({}) << packedTable({});
        QTest::newRow("a row without a description goes, whatever else it holds")
            << three << rowsOf({{QString(), a.section, a.page, a.id}, b}) << packedTable({b});
        // Packing does not trim, unlike fromRecord, so blanks around an edited description
        // survive.
        const BookmarkSlot spaced{QStringLiteral("  spaced  "), b.section, b.page, b.id};
        QTest::newRow("the description as typed, blanks and all")
            << three << rowsOf({spaced}) << packedTable({spaced});
        // " 7x" goes through its numeric value, 7, and is written back as "7".
        QTest::newRow("the ID is written as its numeric value")
            << three << rowsOf({{a.text, a.section, a.page, QStringLiteral(" 7x")}})
            << packedTable({{a.text, a.section, a.page, QStringLiteral("7")}});
        const BookmarkSlot carried{QStringLiteral("carried"), QStringLiteral("IX"), QStringLiteral("7"),
                                   QStringLiteral("9")};
        // The rows cannot carry slot 9, so packing has to take it from the table as it was before.
        BookmarkTable withSlot9 = three;
        BookmarkSlots::setSlot(withSlot9, 9, carried);
        QTest::newRow("slot 9 is not touched") << withSlot9 << rowsOf({c}) << packedTable({c}, carried);
    }

    void packed()
    {
        QFETCH(BookmarkTable, before);
        QFETCH(Rows, rows);
        QFETCH(BookmarkTable, expected);
        const BookmarkTable after = BookmarkSlots::packed(before, rows);
        // The loop runs to slotCount and not to bookmarkCount, so that slot 9 is compared as well.
        for (int k = 0; k < BookmarkTable::slotCount; ++k)
            QCOMPARE(BookmarkSlots::slotAt(after, k), BookmarkSlots::slotAt(expected, k));
    }
};

QTEST_MAIN(TestBookmarkSlot)
#include "test_bookmarkslot.moc"
