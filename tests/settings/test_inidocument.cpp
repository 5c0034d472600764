/*
 * Pins down how IniDocument reads, changes and writes the bytes of a settings file, entirely in
 * memory. Most tests parse bytes with fromBytes, perhaps change them with setValue, then compare
 * either value() or the whole of toBytes() with the exact expected text. Together they fix two
 * promises: a value written by the class reads back unchanged, and an edit disturbs nothing but
 * the entries it concerns. The last test covers the name checks, which tell which group and key
 * names the format can hold.
 */
#include "settings/inidocument.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestIniDocument : public QObject
{
    Q_OBJECT

private slots:
    void valueRoundTrips_data();
    void valueRoundTrips();
    void handWrittenValueReads_data();
    void handWrittenValueReads();
    void namesMatchWithoutCase_data();
    void namesMatchWithoutCase();
    void sameKeyInAnotherGroupIsSeparate();
    void writingReplacesEverySpelling();
    void untouchedLinesKeepTheirBytes();
    void newKeyJoinsItsGroup();
    void newGroupGoesAtTheEnd_data();
    void newGroupGoesAtTheEnd();
    void unnamedGroupComesBeforeTheFirstHeader();
    void namesThatCannotBeStored_data();
    void namesThatCannotBeStored();
};

// Each row is a text that a plain Key=value line could damage: blanks at the ends would be
// trimmed, a semicolon would start a comment, and a line break would split the entry.
void TestIniDocument::valueRoundTrips_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << u"Times New Roman"_s;
    // A null QString compares equal to an empty one, so this row asks only that the value comes
    // back empty, not that it comes back null.
    QTest::newRow("empty") << QString();
    QTest::newRow("trailing blank") << u"The Local Spiritual Assembly of the Zeranis of "_s;
    QTest::newRow("leading blank") << u" indented"_s;
    QTest::newRow("blanks only") << u"   "_s;
    QTest::newRow("tab at end") << u"a\t"_s;
    QTest::newRow("no-break space at end") << u"a\u00A0"_s;
    QTest::newRow("quotes") << uR"(say "hello")"_s;
    QTest::newRow("starts with a quote") << uR"("quoted" by hand)"_s;
    QTest::newRow("semicolon") << u"one; two"_s;
    // The backslash at the very end matters: if the value were quoted without escaping it, it
    // would run into the closing quote.
    QTest::newRow("backslashes") << uR"(C:\books\velluna.mdb\)"_s;
    // The text holds a backslash and the letter n, two characters. They must not come back as one
    // line feed.
    QTest::newRow("escape look-alike") << uR"(\n is not a line break)"_s;
    QTest::newRow("line feed") << u"first\nsecond"_s;
    QTest::newRow("carriage return and line feed") << u"first\r\nsecond\r\n"_s;
    QTest::newRow("control character") << u"bell\u0007"_s;
    QTest::newRow("equals sign") << u"a=b"_s;
    QTest::newRow("looks like a group") << u"[Settings]"_s;
    QTest::newRow("hash") << u"#1 choice"_s;
    QTest::newRow("not ASCII") << u"Zéranis – “ünï” ✓"_s;
    QTest::newRow("everything") << u" \" ; \\ \n "_s;
}

void TestIniDocument::valueRoundTrips()
{
    QFETCH(QString, value);
    IniDocument document;
    document.setValue(u"Settings"_s, u"Key"_s, value);
    const QByteArray bytes = document.toBytes();

    // For "first\nsecond" a raw line feed in the output would make the count 3.
    QCOMPARE(bytes.count('\n'), 2); // the header and one entry line: no line break leaks into the value
    // Parsing the bytes into a new document proves that the value survives in the file text and
    // not just in the first object's memory.
    QCOMPARE(IniDocument::fromBytes(bytes).value(u"Settings"_s, u"Key"_s), std::optional<QString>(value));
}

// These texts go into the file exactly as given, so the rows describe what the reader accepts from
// a person with a text editor, including forms with broken quoting or escapes.
void TestIniDocument::handWrittenValueReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("blanks around") << u"   plain value  "_s << u"plain value"_s;
    QTest::newRow("nothing") << QString() << QString();
    QTest::newRow("comment after a value") << u"12 ; the size"_s << u"12"_s;
    QTest::newRow("only a comment") << u"; nothing here"_s << QString();
    // The semicolon inside the quotes is part of the value and the one after them starts a
    // comment. The blank before the closing quote is kept too.
    QTest::newRow("comment after quotes") << uR"("a; b " ; note)"_s << u"a; b "_s;
    // Backslashes are escapes only inside quotes, so a path typed without quotes needs no
    // doubling.
    QTest::newRow("backslash unquoted") << uR"(C:\dir\file)"_s << uR"(C:\dir\file)"_s;
    QTest::newRow("unknown escape kept") << uR"("a\qb")"_s << uR"(a\qb)"_s;
    QTest::newRow("hex escape") << uR"("\x41\x7f")"_s << u"A\u007F"_s;
    // A hex escape takes two digits. With only one, the characters stay as typed, just like the
    // unknown escape above.
    QTest::newRow("short hex escape kept") << uR"("\x4")"_s << uR"(\x4)"_s;
    // Without a closing quote the value runs to the end of the line, and its last blank is kept as
    // quoted text.
    QTest::newRow("unclosed quote") << uR"("open to the end )"_s << u"open to the end "_s;
    // A quote opens a quoted value only as its first character; further in, it is ordinary text.
    QTest::newRow("quote inside unquoted") << uR"(say "hi")"_s << uR"(say "hi")"_s;
    QTest::newRow("equals sign") << u"a=b"_s << u"a=b"_s;
}

void TestIniDocument::handWrittenValueReads()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    const QByteArray file = "[Settings]\nKey=" + text.toUtf8() + "\n";
    QCOMPARE(IniDocument::fromBytes(file).value(u"Settings"_s, u"Key"_s), std::optional<QString>(value));
}

void TestIniDocument::namesMatchWithoutCase_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::newRow("key") << QByteArray("[Settings]\nForeColor=5\n") << u"Settings"_s << u"Forecolor"_s;
    QTest::newRow("group") << QByteArray("[SETTINGS]\nForeColor=5\n") << u"Settings"_s << u"ForeColor"_s;
    QTest::newRow("blanks in header and key") << QByteArray("[ settings ]\n  forecolor  = 5\n") << u"Settings"_s
                                              << u"FORECOLOR"_s;
    QTest::newRow("CR LF") << QByteArray("[Settings]\r\nFORECOLOR=5\r\n") << u"Settings"_s << u"ForeColor"_s;
    // The mark comes directly before the header, so a reader that left it on the line would not
    // recognise [Settings]. This row also has no line end after its last entry.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[Settings]\nForeColor=5") << u"Settings"_s
                                     << u"ForeColor"_s;
}

void TestIniDocument::namesMatchWithoutCase()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QCOMPARE(IniDocument::fromBytes(file).value(group, key), std::optional<QString>(u"5"_s));
}

void TestIniDocument::sameKeyInAnotherGroupIsSeparate()
{
    IniDocument document = IniDocument::fromBytes("[Other]\nFontName=Arial\n[Settings]\nFontSize=12\n");
    // A missing key gives nullopt, which differs from the empty text that a key with nothing after
    // the equals sign gives.
    QCOMPARE(document.value(u"Settings"_s, u"FontName"_s), std::nullopt);

    document.setValue(u"Settings"_s, u"FontName"_s, u"Garamond"_s);
    QCOMPARE(document.toBytes(), QByteArray("[Other]\nFontName=Arial\n[Settings]\nFontSize=12\nFontName=Garamond\n"));
}

void TestIniDocument::writingReplacesEverySpelling()
{
    // A file edited by hand may hold the key twice, in two spellings, even in two headers of the group.
    IniDocument document = IniDocument::fromBytes("[Settings]\nForecolor=1\nother=2\nFORECOLOR=3\n"
                                                  "[Other]\nForeColor=4\n[settings]\nforeColor=5\n");
    // The value 9 goes to the first matching entry and the later matches, 3 and 5, are removed.
    // The second header stays although its group is now empty, and ForeColor=4 stays because it
    // belongs to [Other].
    document.setValue(u"Settings"_s, u"ForeColor"_s, u"9"_s);
    QCOMPARE(document.toBytes(), QByteArray("[Settings]\nForeColor=9\nother=2\n[Other]\nForeColor=4\n[settings]\n"));
    QCOMPARE(document.value(u"Settings"_s, u"forecolor"_s), std::optional<QString>(u"9"_s));
}

void TestIniDocument::untouchedLinesKeepTheirBytes()
{
    // The lone byte E9 is not valid UTF-8, so decoding and encoding the whole file again would
    // change it. One line ends in LF alone among CR LF lines, and the last has no line end at all.
    const QByteArray before = "\xEF\xBB\xBF; written by hand\r\n"
                              "[Other]\r\n"
                              "Name=caf\xE9 in Latin-1\r\n"
                              "  odd line without equals\n"
                              "# hash comment\r\n"
                              "[Settings]\r\n"
                              "fontsize = 20 ; big\r\n"
                              "Keep=\"  \"\r\n"
                              "Last=1";
    IniDocument document = IniDocument::fromBytes(before);
    document.setValue(u"Settings"_s, u"FontSize"_s, u"30"_s);
    document.setValue(u"Settings"_s, u"FontName"_s, u"Arial"_s);

    // The replaced line loses its old spelling, its blanks and its comment. "Last=1" gains a line
    // end so that the new entry can follow, and both use CR LF like most of the file.
    const QByteArray after = "\xEF\xBB\xBF; written by hand\r\n"
                             "[Other]\r\n"
                             "Name=caf\xE9 in Latin-1\r\n"
                             "  odd line without equals\n"
                             "# hash comment\r\n"
                             "[Settings]\r\n"
                             "FontSize=30\r\n"
                             "Keep=\"  \"\r\n"
                             "Last=1\r\n"
                             "FontName=Arial\r\n";
    QCOMPARE(document.toBytes(), after);
}

void TestIniDocument::newKeyJoinsItsGroup()
{
    IniDocument document = IniDocument::fromBytes("[Settings]\nA=1\n\n; about Other\n[Other]\nB=2\n");
    // The new entry goes after the last entry of the group, not directly before the next header.
    // Otherwise it would land below the blank line and the comment that introduces [Other].
    document.setValue(u"Settings"_s, u"K"_s, u"v"_s);
    QCOMPARE(document.toBytes(), QByteArray("[Settings]\nA=1\nK=v\n\n; about Other\n[Other]\nB=2\n"));

    // With no entry to follow, the new line goes directly below the header.
    IniDocument headerOnly = IniDocument::fromBytes("[Settings]\n[Other]\nB=2\n");
    headerOnly.setValue(u"Settings"_s, u"K"_s, u"v"_s);
    QCOMPARE(headerOnly.toBytes(), QByteArray("[Settings]\nK=v\n[Other]\nB=2\n"));
}

void TestIniDocument::newGroupGoesAtTheEnd_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("empty file") << QByteArray() << QByteArray("[Settings]\nK=v\n");
    QTest::newRow("other group") << QByteArray("[Other]\nA=1\n") << QByteArray("[Other]\nA=1\n\n[Settings]\nK=v\n");
    // The missing line end is supplied first, then one blank line separates the groups.
    QTest::newRow("no last line end") << QByteArray("[Other]\nA=1") << QByteArray("[Other]\nA=1\n\n[Settings]\nK=v\n");
    // The blank line already there serves as the separator, so no second one is added.
    QTest::newRow("ends with a blank line") << QByteArray("[Other]\nA=1\n\n")
                                            << QByteArray("[Other]\nA=1\n\n[Settings]\nK=v\n");
    QTest::newRow("CR LF file") << QByteArray("[Other]\r\nA=1\r\n")
                                << QByteArray("[Other]\r\nA=1\r\n\r\n[Settings]\r\nK=v\r\n");
}

void TestIniDocument::newGroupGoesAtTheEnd()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    IniDocument document = IniDocument::fromBytes(before);
    document.setValue(u"Settings"_s, u"K"_s, u"v"_s);
    QCOMPARE(document.toBytes(), after);
}

void TestIniDocument::unnamedGroupComesBeforeTheFirstHeader()
{
    IniDocument document = IniDocument::fromBytes("Top=1\n[Settings]\nTop=2\n");
    // An empty group name stands for the entries above the first header. The same key under
    // [Settings] has its own value, 2.
    QCOMPARE(document.value(QString(), u"top"_s), std::optional<QString>(u"1"_s));
    QCOMPARE(document.value(u"Settings"_s, u"top"_s), std::optional<QString>(u"2"_s));

    document.setValue(QString(), u"Second"_s, u"3"_s);
    // The new entry has to go before [Settings]; at the end of the file it would belong to that
    // group.
    QCOMPARE(document.toBytes(), QByteArray("Top=1\nSecond=3\n[Settings]\nTop=2\n"));
}

void TestIniDocument::namesThatCannotBeStored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("validKey");
    QTest::addColumn<bool>("validGroup");
    QTest::newRow("plain") << u"BookMarkText0"_s << true << true;
    QTest::newRow("inner blank") << u"Font Name"_s << true << true;
    // An empty key cannot name an entry, but an empty group is the unnamed one at the top of the
    // file.
    QTest::newRow("empty") << QString() << false << true;
    // Blanks around names are dropped on reading, so a name ending in one could not be found again
    // as written.
    QTest::newRow("blank at end") << u"Key "_s << false << false;
    QTest::newRow("equals sign") << u"a=b"_s << false << true;
    QTest::newRow("line break") << u"a\nb"_s << false << false;
    // At the start of a line this would read as a comment, and likewise the next two rows as a
    // comment or a header. Inside the brackets of a header these characters do no harm.
    QTest::newRow("comment start") << u";Key"_s << false << true;
    QTest::newRow("hash start") << u"#Key"_s << false << true;
    QTest::newRow("bracket start") << u"[Key"_s << false << true;
    // The bracket would end a header too early, while in a key it has no special meaning after the
    // first character.
    QTest::newRow("closing bracket") << u"a]b"_s << true << false;
}

void TestIniDocument::namesThatCannotBeStored()
{
    QFETCH(QString, name);
    QFETCH(bool, validKey);
    QFETCH(bool, validGroup);
    QCOMPARE(IniDocument::isValidKeyName(name), validKey);
    QCOMPARE(IniDocument::isValidGroupName(name), validGroup);
}

QTEST_GUILESS_MAIN(TestIniDocument)
#include "test_inidocument.moc"
