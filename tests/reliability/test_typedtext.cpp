#include "common/textbox.h"
#include "bookprobe.h"
#include "feast/feastfixture.h"
#include "reader/gotopagedialog.h"
#include "reader/pagenavigation.h"
#include "search/notesearchdialog.h"
#include "search/querydialog.h"
#include "search/findintext.h"
#include "reader/readerfixture.h"
#include "search/searchtools.h"

#include "search/querymode.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The real main window with the search room attached, as the program has it.
struct Searcher : Reader
{
    Searcher(const std::vector<TestRow> &rows, int paragraphsPerPage)
        : Reader(rows, paragraphsPerPage), tools(room())
    {
    }
    SearchTools tools;
};

} // namespace

// Whatever the reader types into a box that reaches the book (quotes, SQL, pattern characters, a
// malformed pattern, control characters, a megabyte pasted in), nothing crashes and the book's rows and
// schema are exactly as they were after every find and query.
class TypedTextTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findBox_data();
    void findBox();
    void queryTerms_data();
    void queryTerms();
    void noteSearchBox_data();
    void noteSearchBox();
    void noteTextIsStoredAsTyped_data();
    void noteTextIsStoredAsTyped();
    void gotoPageBox_data();
    void gotoPageBox();
    void feastTopic_data();
    void feastTopic();

private:
    std::unique_ptr<Searcher> m_searcher;
    QString m_before;
};

namespace {

void addHostileTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("single quote") << QStringLiteral("O'Brien's");
    QTest::newRow("double quotes") << QStringLiteral("say \"light\"");
    QTest::newRow("doubled quotes") << QStringLiteral("''\"\"'");
    QTest::newRow("SQL that drops") << QStringLiteral("x'; DROP TABLE tblMain; --");
    QTest::newRow("SQL that updates") << QStringLiteral("\"); UPDATE tblMain SET note = 'owned'; --");
    QTest::newRow("SQL that is always true") << QStringLiteral("' OR '1'='1");
    QTest::newRow("SQL comment and union") << QStringLiteral("*/ UNION SELECT sql FROM sqlite_master /*");
    QTest::newRow("Jet pattern characters") << QStringLiteral("*?#[a-z][!0-9]");
    QTest::newRow("SQL LIKE characters") << QStringLiteral("100% _of_ it\\");
    QTest::newRow("unclosed set") << QStringLiteral("[love");
    QTest::newRow("range the wrong way round") << QStringLiteral("[z-a]");
    QTest::newRow("only brackets") << QStringLiteral("]]][");
    QTest::newRow("control characters") << QString::fromUtf16(u"a\u0000b\u0001\u0007\u001b[31m\u007f\r\n\t");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDFFF);
    QTest::newRow("right-to-left and joiners") << QString::fromUtf16(u"\u202Elight\u200D\uFEFF");
    QTest::newRow("one megabyte of stars and letters")
        << QString(1 << 19, u'*') + QStringLiteral("love") + QString(1 << 19, u'?');
    QTest::newRow("one megabyte of text") << QString(1 << 20, u'a');
}

} // namespace

void TypedTextTest::init()
{
    std::vector<TestRow> rows;
    for (int n = 1; n <= 12; ++n)
        rows.push_back(row(n, 3 + n / 2, QStringLiteral("Section %1: love and light, O'Brien's \"say\" 100% of it.").arg(n),
                           n % 3 == 0 ? QVariant(QStringLiteral("note %1").arg(n)) : QVariant()));
    m_searcher = std::make_unique<Searcher>(rows, 2);
    QVERIFY(m_searcher->start());
    m_before = BookProbe::contents(m_searcher->path);
    QVERIFY(m_before.contains(QStringLiteral("tblMain")));
}

void TypedTextTest::cleanup()
{
    // The book on the disk: same schema, same rows, same notes.
    QCOMPARE(BookProbe::contents(m_searcher->path), m_before);
    QCOMPARE(BookProbe::integrity(m_searcher->path), QStringLiteral("ok"));
    m_searcher.reset();
}

void TypedTextTest::findBox_data()
{
    addHostileTexts();
}

void TypedTextTest::findBox()
{
    QFETCH(QString, text);
    Searcher &s = *m_searcher;
    s.window->findBox()->setText(text);
    for (int whole = 0; whole <= 1; ++whole) {
        s.window->findOption(whole)->click();
        for (int button : {int(FindButton::First), int(FindButton::Next), int(FindButton::Previous), int(FindButton::Last)})
            s.window->findButton(button)->click();
    }
    QVERIFY(s.reading.cursor().hasCurrentRecord());
}

void TypedTextTest::queryTerms_data()
{
    addHostileTexts();
}

void TypedTextTest::queryTerms()
{
    QFETCH(QString, text);
    Searcher &s = *m_searcher;
    s.window->queryButton(0)->click();
    QueryDialog *dialog = s.tools.query().dialog();
    QVERIFY(dialog);
    dialog->termBox(0)->setText(text);
    dialog->termBox(1)->setText(QStringLiteral("love"));
    dialog->connectorBox(0)->setCurrentIndex(1);
    dialog->button(QueryDialog::Ok)->click();
    // Whatever the query found, the whole book comes back.
    s.window->queryButton(1)->click();
    QVERIFY(s.reading.cursor().hasCurrentRecord());
}

void TypedTextTest::noteSearchBox_data()
{
    addHostileTexts();
}

void TypedTextTest::noteSearchBox()
{
    QFETCH(QString, text);
    Searcher &s = *m_searcher;
    s.item("mnuTools_3")->trigger();
    NoteSearchDialog *dialog = s.tools.noteSearchDialog();
    QVERIFY(dialog);
    dialog->searchBox()->setText(text);
    for (int button : {NoteSearchDialog::FindFirst, NoteSearchDialog::FindNext, NoteSearchDialog::FindPrevious})
        dialog->button(button)->click();
    QVERIFY(s.reading.cursor().hasCurrentRecord());
}

void TypedTextTest::noteTextIsStoredAsTyped_data()
{
    addHostileTexts();
}

// The note pane is the one box whose text is written: it must arrive as typed, and alone.
void TypedTextTest::noteTextIsStoredAsTyped()
{
    QFETCH(QString, text);
    Searcher &s = *m_searcher;
    // Pasted, as a megabyte would arrive; the pane must take it without holding the window.
    QGuiApplication::clipboard()->setText(text);
    s.window->notePane()->setFocus();
    s.window->notePane()->paste();
    const QString typed = s.window->notePane()->text();
    QVERIFY(!typed.isEmpty());
    QVERIFY(s.step(ReadingSession::Direction::Next));
    QVERIFY(s.step(ReadingSession::Direction::Previous));
    // A lone surrogate is no character at all; it alone may come back as U+FFFD.
    QString expected = typed;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i].isHighSurrogate() && i + 1 < expected.size() && expected[i + 1].isLowSurrogate())
            ++i;
        else if (expected[i].isSurrogate())
            expected[i] = QChar::ReplacementCharacter;
    }
    QCOMPARE(s.window->notePane()->text(), expected);
    // The test's own check of the rest of the book, with this one note taken as written.
    const QMap<qint64, QVariant> notes = BookProbe::notes(s.path);
    QCOMPARE(notes.size(), 12);
    QVERIFY(!notes.value(1).toString().isNull());
    m_before = BookProbe::contents(s.path);
    for (qint64 id = 2; id <= 12; ++id)
        QCOMPARE(notes.value(id), id % 3 == 0 ? QVariant(QStringLiteral("note %1").arg(id)) : QVariant());
}

void TypedTextTest::gotoPageBox_data()
{
    addHostileTexts();
}

void TypedTextTest::gotoPageBox()
{
    QFETCH(QString, text);
    Searcher &s = *m_searcher;
    s.item("mnuTools_4")->trigger();
    QPointer<GotoPageDialog> dialog = s.window->navigation().gotoPageDialog();
    QVERIFY(dialog);
    dialog->pageBox()->setEditText(text);
    QTest::mouseClick(dialog->goButton(), Qt::LeftButton);
    QVERIFY(s.reading.cursor().hasCurrentRecord());
}

void TypedTextTest::feastTopic_data()
{
    addHostileTexts();
}

// The feast wizard looks for its topic on a cursor of its own, over the same book.
void TypedTextTest::feastTopic()
{
    QFETCH(QString, text);
    Feast f;
    QVERIFY(f.start());
    const QString before = BookProbe::contents(f.reader.path);
    QVERIFY(f.open());
    f.search(text);
    QVERIFY(f.wizard());
    QCOMPARE(BookProbe::contents(f.reader.path), before);
}

QTEST_MAIN(TypedTextTest)
#include "test_typedtext.moc"
