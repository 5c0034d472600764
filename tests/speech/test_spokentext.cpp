// Cutting a page into sentences and saying numerals as words.
#include "speech/spokentext.h"

#include <QTest>

using SpokenText::Span;

// Checks the text functions behind reading aloud, by tables alone: no window, engine or sound is
// used. QtTest runs each slot once for every row of the slot named like it with _data added, so
// the two names must stay paired, and each QFETCH must repeat a column's name and type. The
// functions build on one another in meaning: a numeral's value, its words, then those words in a
// section's announcement or inside a sentence.
class TestSpokenText : public QObject
{
    Q_OBJECT

private slots:
    void sentences_data();
    void sentences();
    void romanValue_data();
    void romanValue();
    void cardinalWords_data();
    void cardinalWords();
    void sectionAnnouncement_data();
    void sectionAnnouncement();
    void forSpeech_data();
    void forSpeech();
    void withWordMarks_data();
    void withWordMarks();
};

// The sentences as the texts they cover.
static QStringList texts(const QString &text, int from)
{
    QStringList found;
    // Spans count from the start of the whole text, not from the place reading starts, so cutting
    // them from the text checks start and length at once.
    for (const Span &span : SpokenText::sentences(text, from))
        found << text.mid(span.start, span.length);
    return found;
}

void TestSpokenText::sentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("expected");
    // Offsets the rows below rely on: "Second" begins at 11, its "one?" at 18, "Third!" at 23, the
    // blank lines at 29 and "A prayer" at 33. Changing this text moves them all.
    const QString page = QStringLiteral("First one. Second one? Third!\r\n\r\nA prayer without a stop\r\n\r\n");
    QTest::newRow("a page from its top") << page << 0
                                         << QStringList{"First one.", "Second one?", "Third!", "A prayer without a stop"};
    // Offset 14 is the "o" in "Second", so the start goes back to 11 and the word is whole.
    QTest::newRow("from inside a word: that word on") << page << 14
                                                      << QStringList{"Second one?", "Third!", "A prayer without a stop"};
    // Offset 18 already begins a word, so nothing before it is taken in and the first span is only
    // the sentence's tail.
    QTest::newRow("from the middle of a sentence") << page << 18
                                                   << QStringList{"one?", "Third!", "A prayer without a stop"};
    QTest::newRow("from the blank lines between sections") << page << 30 << QStringList{"A prayer without a stop"};
    // The cast gives the row the column's own type, which QtTest insists on.
    QTest::newRow("at the end: nothing") << page << int(page.size()) << QStringList{};
    QTest::newRow("past the end: nothing") << page << int(page.size()) + 5 << QStringList{};
    QTest::newRow("runs without a letter are not sentences")
        << QStringLiteral("- - -\r\n\r\nAmen.\r\n\r\n...\r\n\r\n") << 0 << QStringList{"Amen."};
    QTest::newRow("an empty page") << QString() << 0 << QStringList{};
}

void TestSpokenText::sentences()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(QStringList, expected);
    QCOMPARE(texts(text, from), expected);
}

void TestSpokenText::romanValue_data()
{
    QTest::addColumn<QString>("numeral");
    QTest::addColumn<int>("value"); // 0: none
    QTest::newRow("I") << "I" << 1;
    QTest::newRow("XII") << "XII" << 12;
    QTest::newRow("XLIX") << "XLIX" << 49;
    QTest::newRow("CLXXXIV") << "CLXXXIV" << 184;
    QTest::newRow("MMMCMXCIX") << "MMMCMXCIX" << 3999;
    QTest::newRow("IIII is not the usual spelling") << "IIII" << 0;
    // 99 is spelt XCIX; a sum by subtraction alone would accept IC.
    QTest::newRow("IC is not the usual spelling") << "IC" << 0;
    QTest::newRow("small letters") << "xii" << 0;
    // The value is judged by spelling only, M + IX = 1009, so telling a word from a numeral is
    // left to the surrounding text, as the forSpeech rows show.
    QTest::newRow("a word") << "MIX" << 1009;
    QTest::newRow("not a numeral") << "Epilogue" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestSpokenText::romanValue()
{
    QFETCH(QString, numeral);
    QFETCH(int, value);
    // No numeral has the value zero, so 0 can stand for an empty result.
    QCOMPARE(SpokenText::romanValue(numeral).value_or(0), value);
}

void TestSpokenText::cardinalWords_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("words");
    QTest::newRow("1") << 1 << "one";
    QTest::newRow("12") << 12 << "twelve";
    QTest::newRow("19") << 19 << "nineteen";
    QTest::newRow("20") << 20 << "twenty";
    QTest::newRow("42") << 42 << "forty-two";
    QTest::newRow("100") << 100 << "one hundred";
    QTest::newRow("101") << 101 << "one hundred and one";
    QTest::newRow("184") << 184 << "one hundred and eighty-four";
    QTest::newRow("1000") << 1000 << "one thousand";
    // With no hundreds the "and" follows the thousands directly; in 3999 it comes only after the
    // hundreds.
    QTest::newRow("2005") << 2005 << "two thousand and five";
    QTest::newRow("3999") << 3999 << "three thousand nine hundred and ninety-nine";
    QTest::newRow("out of range: the digits") << 4000 << "4000";
}

void TestSpokenText::cardinalWords()
{
    QFETCH(int, n);
    QFETCH(QString, words);
    QCOMPARE(SpokenText::cardinalWords(n), words);
}

void TestSpokenText::sectionAnnouncement_data()
{
    QTest::addColumn<QVariant>("roman");
    QTest::addColumn<QString>("said");
    QTest::newRow("XII") << QVariant(QStringLiteral("XII")) << "Section twelve.";
    QTest::newRow("CLXXXIV") << QVariant(QStringLiteral("CLXXXIV")) << "Section one hundred and eighty-four.";
    QTest::newRow("not Roman: as it stands") << QVariant(QStringLiteral("Psalms 23")) << "Psalms 23.";
    // The stop already there is kept and not doubled, whereas "Psalms 23" above gains one.
    QTest::newRow("not Roman, ending a sentence") << QVariant(QStringLiteral("The End.")) << "The End.";
    QTest::newRow("Null: nothing") << QVariant() << "";
    QTest::newRow("blank: nothing") << QVariant(QStringLiteral("  ")) << "";
}

void TestSpokenText::sectionAnnouncement()
{
    QFETCH(QVariant, roman);
    QFETCH(QString, said);
    QCOMPARE(SpokenText::sectionAnnouncement(roman), said);
}

void TestSpokenText::forSpeech_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("said");
    QTest::newRow("line ends and blanks as one blank") << "Keep us\r\nfaithful  in\tsmall things." << "Keep us faithful in small things.";
    QTest::newRow("a chapter's numeral") << "As chapter XII says." << "As chapter twelve says.";
    QTest::newRow("any letter case of the word") << "See Section IV and PSALM XXIII." << "See Section four and PSALM twenty-three.";
    // Both "I" and "VIII" are well-formed numerals, but neither follows a word such as "chapter",
    // so they stay.
    QTest::newRow("the pronoun stays") << "I said it to Henry VIII." << "I said it to Henry VIII.";
    QTest::newRow("a numeral not usual stays") << "In part IIII." << "In part IIII.";
}

void TestSpokenText::forSpeech()
{
    QFETCH(QString, sentence);
    QFETCH(QString, said);
    QCOMPARE(SpokenText::forSpeech(sentence), said);
}

void TestSpokenText::withWordMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ssml");
    QTest::newRow("a mark before each word, named by its offset")
        << "Peace be with you." << R"(<speak><mark name="0"/>Peace <mark name="6"/>be <mark name="9"/>with <mark name="14"/>you.</speak>)";
    // Names are offsets in the text as given, not in the escaped output: "b" is at 7 although
    // "&lt;" has made the output longer.
    QTest::newRow("the book's text is never markup")
        << "If a < b & c" << R"(<speak><mark name="0"/>If <mark name="3"/>a &lt; <mark name="7"/>b &amp; <mark name="11"/>c</speak>)";
    // A word begins at its first letter or digit, so the mark comes after the escaped bracket, and
    // x gets its own mark at 12 with no blank before it.
    QTest::newRow("a tag in the text is said, not obeyed")
        << "<mark name=\"x\"/>" << R"(<speak>&lt;<mark name="1"/>mark <mark name="6"/>name=&quot;<mark name="12"/>x&quot;/&gt;</speak>)";
    QTest::newRow("blanks before the first word, numbers are words")
        << "  12 psalms" << R"(<speak>  <mark name="2"/>12 <mark name="5"/>psalms</speak>)";
    // One blank takes the character's place, so later offsets would still hold. The full stop also
    // ends the hex escape; a hex digit there would be read as part of it.
    QTest::newRow("a character XML cannot hold") << QStringLiteral("Amen\x01.") << R"(<speak><mark name="0"/>Amen .</speak>)";
    QTest::newRow("nothing to say") << "" << "<speak></speak>";
}

void TestSpokenText::withWordMarks()
{
    QFETCH(QString, text);
    QFETCH(QString, ssml);
    QCOMPARE(SpokenText::withWordMarks(text), ssml);
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSpokenText)
#include "test_spokentext.moc"
