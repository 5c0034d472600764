/*
 * Checks a matcher for patterns in the manner of Jet's LIKE: what matches, which patterns are
 * refused with which message, and that many stars do not make it crawl. LikePattern::compile turns
 * a pattern into a matcher, or gives nothing and a message when the pattern is malformed. The
 * matcher is then asked through matches on UTF-16 text and through matchesUtf8 on bytes. The
 * tables of matches and the random comparison put the same text to both and expect one answer, so
 * a change to either path has to keep them in step.
 */
#include "store/likepattern.h"

#include <QRandomGenerator>
#include <QTest>

// Qt Test calls the private slots by itself, and a slot with a _data partner once for each row of
// that table. A new test needs only a slot declared here, not a call.
class TestLikePattern : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void findsLiteralAnywhereInLongText_data();
    void findsLiteralAnywhereInLongText();
    void malformed_data();
    void malformed();
    void manyStarsDoNotBacktrackForever();
    void containsAgreesWithPlainFoldedSearch();
    void bytesThatAreNoUtf8MatchAsTheirDecodedText_data();
    void bytesThatAreNoUtf8MatchAsTheirDecodedText();
};

void TestLikePattern::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // Anchored at both ends, like Jet's LIKE.
    QTest::newRow("empty pattern, empty text") << "" << "" << true;
    // The limit itself is still allowed; malformed_data has the pattern one character longer,
    // which is refused. The text is in the other case, so it must be folded along its full length.
    QTest::newRow("the longest pattern") << QString(LikePattern::maxLength, u'a') << QString(LikePattern::maxLength, u'A')
                                         << true;
    QTest::newRow("empty pattern, some text") << "" << "a" << false;
    QTest::newRow("whole text") << "abc" << "abc" << true;
    QTest::newRow("longer text") << "abc" << "abcd" << false;
    QTest::newRow("text before") << "abc" << "xabc" << false;
    QTest::newRow("star alone, empty") << "*" << "" << true;
    QTest::newRow("star alone, text") << "*" << "anything at all" << true;
    QTest::newRow("star between") << "a*b" << "axxb" << true;
    QTest::newRow("star takes nothing") << "a*b" << "ab" << true;
    // With no star at its end, the pattern needs b as the last character, and here that is c.
    QTest::newRow("star, wrong end") << "a*b" << "axxbc" << false;
    QTest::newRow("contains") << "*x*" << "abxcd" << true;
    QTest::newRow("contains, at start") << "*ab*" << "abc" << true;
    QTest::newRow("contains, at end") << "*bc*" << "abc" << true;
    QTest::newRow("contains, absent") << "*x*" << "abc" << false;
    QTest::newRow("prefix") << "lo*" << "Love" << true;
    QTest::newRow("suffix") << "*ve" << "LOVE" << true;
    // The a before the star and the a after it each need a character of their own, so the text
    // must have at least two.
    QTest::newRow("head and tail may not overlap") << "a*a" << "a" << false;
    // At offset 0 the run meets a third a where it needs b. The search must go back to offset 1,
    // not on past what it has read, to find aab at the end.
    QTest::newRow("run after partial run") << "*aab" << "aaab" << true;
    QTest::newRow("middle runs in order") << "*a*b*c" << "xaxbxc" << true;
    QTest::newRow("middle runs out of order") << "*c*b*a" << "xaxbxc" << false;
    QTest::newRow("repeated run") << "*ab*ab" << "abab" << true;
    // The two runs need four characters between them, and the b at offset 1 cannot serve both.
    QTest::newRow("repeated run, too short") << "*ab*ab" << "aba" << false;
    QTest::newRow("double star") << "a**c" << "abbc" << true;
    // A run with wildcards is found by its literal part, then placed where the whole run starts.
    QTest::newRow("wildcard before a literal run") << "*?ab*c*d" << "xabcd" << true;
    // The only ab starts at offset 0, which leaves no character before it for the ?.
    QTest::newRow("wildcard needs its character") << "*?ab*" << "ab" << false;
    // The ab at offset 0 is followed by a blank, not a digit. The search has to go on to the ab at
    // offset 3, where the 7 follows.
    QTest::newRow("digit after a literal run") << "*ab#*" << "ab ab7" << true;
    // The first a1b is followed by a blank instead of c, so the run is placed at offset 4, on
    // a2bc, and x is left for the end.
    QTest::newRow("set between literal runs") << "*a[0-9]bc*x" << "a1b a2bcx" << true;

    QTest::newRow("? one character") << "a?c" << "abc" << true;
    QTest::newRow("? needs a character") << "a?c" << "ac" << false;
    QTest::newRow("? only one") << "a?c" << "abbc" << false;
    // The star may take nothing, but the ? still needs a character, and the empty text has none.
    QTest::newRow("*? needs one") << "*?" << "" << false;
    QTest::newRow("?* one is enough") << "?*" << "x" << true;
    QTest::newRow("# a digit") << "#" << "7" << true;
    QTest::newRow("# not a letter") << "#" << "x" << false;
    QTest::newRow("## two digits") << "##" << "12" << true;
    QTest::newRow("# needs a character") << "a#" << "a" << false;
    QTest::newRow("# in a contains") << "*12#*" << "ab123" << true;

    QTest::newRow("set, in") << "[abc]" << "b" << true;
    QTest::newRow("set, out") << "[abc]" << "d" << false;
    QTest::newRow("set, other case") << "[abc]" << "B" << true;
    QTest::newRow("range, upper text") << "[a-z]" << "Q" << true;
    QTest::newRow("range, lower text") << "[A-Z]" << "q" << true;
    QTest::newRow("range, out") << "[a-c]" << "d" << false;
    QTest::newRow("range, digits") << "[0-4]" << "5" << false;
    QTest::newRow("negated, out") << "[!abc]" << "d" << true;
    QTest::newRow("negated, in") << "[!abc]" << "a" << false;
    // Case is folded for a negated set too: A counts as the a in the set, so the negation refuses
    // it.
    QTest::newRow("negated, in other case") << "[!abc]" << "A" << false;
    QTest::newRow("negated range") << "[!a-c]x" << "dx" << true;
    // A negated set still stands for one character; the end of the text does not count as "not an
    // a".
    QTest::newRow("negated needs a character") << "[!a]" << "" << false;
    // A dash makes a range only between two characters. First or last in the set it stands for
    // itself.
    QTest::newRow("dash first is literal") << "[-a]" << "-" << true;
    QTest::newRow("dash last is literal") << "[a-]" << "-" << true;
    QTest::newRow("[*] literal star") << "[*]" << "*" << true;
    QTest::newRow("[*] is not a star") << "[*]" << "a" << false;
    QTest::newRow("[?] literal") << "[?]" << "?" << true;
    QTest::newRow("[?] is not any") << "[?]" << "x" << false;
    QTest::newRow("[#] literal") << "[#]" << "#" << true;
    QTest::newRow("[#] is not a digit") << "[#]" << "1" << false;
    QTest::newRow("[[] literal") << "[[]" << "[" << true;
    // A closing bracket means something only after an opening one, so alone it is neither special
    // nor malformed.
    QTest::newRow("lone ] literal") << "a]" << "a]" << true;
    QTest::newRow("[*] inside contains") << "*[*]*" << "a*b" << true;
    QTest::newRow("[*] inside contains, absent") << "*[*]*" << "ab" << false;

    // Everything that means something to SQL or to other pattern languages stands for itself.
    QTest::newRow("apostrophe") << "*it's*" << "IT'S TIME" << true;
    QTest::newRow("double quotes") << "*\"yes\"*" << "he said \"yes\"" << true;
    QTest::newRow("percent is literal") << "100%" << "100%" << true;
    QTest::newRow("percent is not a star") << "100%" << "1000" << false;
    QTest::newRow("underscore is literal") << "a_b" << "a_b" << true;
    QTest::newRow("underscore is not ?") << "a_b" << "axb" << false;
    QTest::newRow("semicolon") << "*;*" << "a; b" << true;
    QTest::newRow("double dash") << "*--*" << "end -- note" << true;
    QTest::newRow("backslash") << "a\\b" << "a\\b" << true;
    // The pattern is a, a backslash and a star. The star keeps its meaning after the backslash and
    // takes xyz; only a set such as [*] makes it literal.
    QTest::newRow("backslash escapes nothing") << "a\\*" << "a\\xyz" << true;

    QTest::newRow("case") << "LoVe" << "lOvE" << true;
    QTest::newRow("accent, upper pattern") << "*É*" << "café" << true;
    QTest::newRow("accent, lower pattern") << "élan" << "ÉLAN" << true;
    // Folding evens out case and nothing else, so e and é remain different letters.
    QTest::newRow("accent differs from plain") << "elan" << "élan" << false;
    QTest::newRow("accent in a set") << "[é]" << "É" << true;
    // É lies outside the range as it stands, but folds to é (U+00E9), which is between à (U+00E0)
    // and ÿ (U+00FF).
    QTest::newRow("accent in a range") << "[à-ÿ]" << "É" << true;
    QTest::newRow("greek") << "*σοφία*" << "Η ΣΟΦΊΑ" << true;
    QTest::newRow("kelvin sign folds to k") << "k" << QString(QChar(0x212A)) << true;
    // The Kelvin sign takes three bytes in UTF-8 and k takes one, so the length of a match in
    // bytes cannot be taken from the pattern.
    QTest::newRow("contains, kelvin sign in text") << "*ok*" << QStringLiteral("bo\u212A") << true;
    // Patterns of plain ASCII runs between stars are matched on UTF-8 bytes: the characters outside
    // ASCII that fold into ASCII letters, and bytes that differ from a letter in its case bit only.
    QTest::newRow("long s in text") << "*sun*" << QStringLiteral("long \u017fun") << true;
    QTest::newRow("long s and kelvin sign") << "*KS*" << QStringLiteral("x\u212A\u017F") << true;
    // The sign matches k, but y follows where x is needed; having stepped over its three bytes,
    // the matcher must still compare the next character.
    QTest::newRow("kelvin sign, no match past it") << "*kx*" << QStringLiteral("\u212Ay") << false;
    QTest::newRow("an accent between") << "*ab*" << QStringLiteral("a\u00e9b") << false;
    // The at sign is 0x40 and the backtick 0x60, a difference of 0x20, just as between A and a.
    // Ignoring that bit for every byte would make them equal; the same goes for the bracket and
    // the brace in the next row.
    QTest::newRow("at sign is no backtick") << "*@*" << "`" << false;
    QTest::newRow("bracket is no brace") << "*[[]*" << "{" << false;
    QTest::newRow("digits") << "*12*" << "a1b12" << true;
    QTest::newRow("two runs in order") << "*grace*lantern*" << "Grace by the LANTERN" << true;
    QTest::newRow("two runs out of order") << "*grace*lantern*" << "lantern of grace" << false;
    // The two places of aba in ababa share the middle a. Runs may not overlap, so six characters
    // are needed, as in the next row.
    QTest::newRow("two runs sharing letters") << "*aba*aba*" << "ababa" << false;
    QTest::newRow("two runs one after the other") << "*aba*aba*" << "abaaba" << true;
    QTest::newRow("runs beside text outside ASCII") << "*ich*" << QStringLiteral("\u00c4rger und ICH") << true;
}

void TestLikePattern::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);

    QString error;
    const std::optional<LikePattern> compiled = LikePattern::compile(pattern, &error);
    // Stops the row with the compile message, before the empty optional would be dereferenced
    // below.
    QVERIFY2(compiled, qPrintable(error));
    QCOMPARE(compiled->matches(text), expected);
    // The same text as the engine hands over a book's text.
    QString scratch;
    QCOMPARE(compiled->matchesUtf8(text.toUtf8(), scratch), expected);
}

void TestLikePattern::findsLiteralAnywhereInLongText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("expected");

    // A body of about 3 KB full of near misses (every letter of the word, in both cases).
    QTest::newRow("at the start") << "*Velluna*" << 0 << "VELLUNA" << true;
    QTest::newRow("in the middle") << "*Velluna*" << 1500 << "velluna" << true;
    QTest::newRow("at the very end") << "*Velluna*" << -1 << "vElLuNa" << true;
    // Everything but the last letter is there when the text ends, so a search must not read past
    // the end or accept the part it has.
    QTest::newRow("cut short at the end") << "*Velluna*" << -1 << "vellun" << false;
    QTest::newRow("only near misses") << "*Velluna*" << 1500 << "vellena" << false;
    // The filler has e, a and l but no z, so the first letter of the word turns up only at the
    // inserted place.
    QTest::newRow("rare letter first") << "*zeal*" << 2000 << "ZEAL" << true;
    // The lun is found early in the filler, but the full stop occurs only in the inserted word, so
    // the tail has to be tested at the end of the text.
    QTest::newRow("contains then suffix") << "*lun*a." << -1 << "luna." << true;
}

void TestLikePattern::findsLiteralAnywhereInLongText()
{
    QFETCH(QString, pattern);
    QFETCH(int, position);
    QFETCH(QString, inserted);
    QFETCH(bool, expected);

    QString text;
    // The filler is 40 characters long, so 75 rounds give exactly 3000. It never contains the
    // whole word velluna, which would make the rows expecting no match fail.
    while (text.size() < 3000)
        text += QStringLiteral("vell vellu VELLUN ullev navel lune luna ");
    // A negative position stands for the end of the text.
    if (position < 0)
        text += inserted;
    else
        text.insert(position, inserted);

    const std::optional<LikePattern> compiled = LikePattern::compile(pattern);
    QVERIFY(compiled);
    QCOMPARE(compiled->matches(text), expected);
    QString scratch;
    QCOMPARE(compiled->matchesUtf8(text.toUtf8(), scratch), expected);
}

void TestLikePattern::malformed_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("message");

    QTest::newRow("unclosed set") << "[abc" << "The pattern [abc has a '[' that is never closed.";
    QTest::newRow("unclosed at end") << "love*[" << "The pattern love*[ has a '[' that is never closed.";
    QTest::newRow("unclosed negated") << "*[!x" << "The pattern *[!x has a '[' that is never closed.";
    QTest::newRow("backward range")
        << "[z-a]" << "The pattern [z-a] has a range z-a whose ends are the wrong way round.";
    // Built from maxLength, while the message spells out both numbers; a change of the limit has
    // to be carried into this text.
    QTest::newRow("one character too long")
        << QString(LikePattern::maxLength + 1, u'a')
        << "The pattern is 10001 characters long; Lumivane looks for at most 10000 at a time.";
}

void TestLikePattern::malformed()
{
    QFETCH(QString, pattern);
    QFETCH(QString, message);

    // Text put in beforehand shows that compile replaces the message instead of adding to it or
    // leaving it alone.
    QString error = QStringLiteral("not touched");
    QVERIFY(!LikePattern::compile(pattern, &error));
    QCOMPARE(error, message);
}

void TestLikePattern::manyStarsDoNotBacktrackForever()
{
    // Backtracking over each star in turn would take on the order of n^10 steps here.
    const std::optional<LikePattern> compiled = LikePattern::compile(u"*a*a*a*a*a*a*a*a*a*a*b");
    QVERIFY(compiled);
    const QString text(20000, QLatin1Char('a'));
    // All ten runs of a find a place and only the b at the end is missing, which is the case that
    // would send a backtracking matcher through every placement. The b added in the next check
    // shows that the length of the text is not what stops the match.
    QVERIFY(!compiled->matches(text));
    QVERIFY(compiled->matches(text + QLatin1Char('b')));
}

void TestLikePattern::containsAgreesWithPlainFoldedSearch()
{
    // Letters in both cases, with the Kelvin sign, the long s and an accent, at every offset around
    // the eight- and sixteen-place blocks the searches step in, in UTF-16 and in UTF-8; checked
    // against folding both sides and searching plainly.
    const QString alphabet = QStringLiteral("aAbBk\u212AsS\u017F\u00e9\u00c9 ");
    // Folds each UTF-16 unit by itself, which is enough because the alphabet above has no
    // surrogate pairs. The Kelvin sign becomes k and the long s becomes s.
    const auto folded = [](const QString &text) {
        QString result = text;
        for (QChar &c : result)
            c = c.toCaseFolded();
        return result;
    };
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    QRandomGenerator random(20261222);
    for (int round = 0; round < 4000; ++round) {
        QString text, needle;
        // Gives lengths from 0 to 69: the empty text, texts shorter than the needle, and texts
        // that go past four blocks of sixteen.
        const int textLength = int(random.bounded(70));
        // One to four characters, never none: an empty needle would leave two bare stars and test
        // no search at all.
        const int needleLength = 1 + int(random.bounded(4));
        for (int i = 0; i < textLength; ++i)
            text += alphabet.at(int(random.bounded(alphabet.size())));
        for (int i = 0; i < needleLength; ++i)
            needle += alphabet.at(int(random.bounded(alphabet.size())));

        // The needle stands for itself only because the alphabet has no *, ?, # or [. Adding one
        // of them would make the plain search below the wrong yardstick.
        const std::optional<LikePattern> compiled = LikePattern::compile(QLatin1Char('*') + needle + QLatin1Char('*'));
        QVERIFY(compiled);
        const bool expected = folded(text).contains(folded(needle));
        // Compared by hand so that the failure message can show the pattern and the text, which
        // come from no table row.
        if (compiled->matches(text) != expected)
            QFAIL(qPrintable(QStringLiteral("*%1* against \"%2\" should give %3").arg(needle, text).arg(expected)));
        QString scratch;
        if (compiled->matchesUtf8(text.toUtf8(), scratch) != expected)
            QFAIL(qPrintable(QStringLiteral("*%1* against UTF-8 \"%2\" should give %3").arg(needle, text).arg(expected)));
    }
}

void TestLikePattern::bytesThatAreNoUtf8MatchAsTheirDecodedText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("bytes");

    // The literal is split because a hex escape takes every hex digit that follows, and b is one.
    // Decoding puts U+FFFD between a and b, so they are not neighbours.
    QTest::newRow("stray continuation byte") << "*ab*" << QByteArray("a\x80" "b");
    QTest::newRow("cut-off sequence") << "*ab*" << QByteArray("a\xe2\x84" "b");
    // These are the first two of the Kelvin sign's three bytes (E2 84 AA); without the last one
    // they must not pass for a k.
    QTest::newRow("cut-off kelvin sign") << "*ok*" << QByteArray("o\xe2\x84");
    // Worked out by the bits alone, C1 81 gives 0x41, the letter A. UTF-8 forbids such a longer
    // spelling, so decoding gives replacement characters, which the next row looks for.
    QTest::newRow("overlong A") << "*a*" << QByteArray("\xc1\x81");
    QTest::newRow("overlong A, decoded") << "*\ufffd*" << QByteArray("\xc1\x81");
    // The length is given because the array would otherwise end at the zero byte. The match lies
    // beyond it, at offset 4.
    QTest::newRow("a zero byte") << "*a b*" << QByteArray("a\0b a b", 7);
    QTest::newRow("lone surrogate encoded") << "*x*" << QByteArray("\xed\xa0\x80x");
}

void TestLikePattern::bytesThatAreNoUtf8MatchAsTheirDecodedText()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, bytes);
    const std::optional<LikePattern> compiled = LikePattern::compile(pattern);
    QVERIFY(compiled);
    // Starts out filled, so that an answer which depended on what an earlier call left in it would
    // show.
    QString scratch(QStringLiteral("left over from a longer text than this one"));
    // The table holds no expected answer: whatever matches says of the text as QString::fromUtf8
    // decodes it is the rule the byte path has to follow.
    QCOMPARE(compiled->matchesUtf8(bytes, scratch), compiled->matches(QString::fromUtf8(bytes)));
}

QTEST_GUILESS_MAIN(TestLikePattern)
#include "test_likepattern.moc"
