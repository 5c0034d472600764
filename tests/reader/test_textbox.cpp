#include "common/textbox.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Every fragment's text and format and every block's formats: what a paint, a copy and a screen reader
// see of the document.
QStringList formatsOf(const QTextDocument *document)
{
    QStringList all;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        all << QStringLiteral("block %1 %2").arg(block.blockFormat().properties().size()).arg(block.charFormat().background().color().name());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            all << fragment.text() + QLatin1Char('|') + fragment.charFormat().background().color().name()
                       + QLatin1Char('|') + QString::number(fragment.charFormat().properties().size());
        }
    }
    return all;
}

// Gives the first `length` characters a back colour, as a highlight does.
void colourStart(QPlainTextEdit &box, int length)
{
    QTextCursor marking(box.document());
    marking.setPosition(length, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setBackground(Qt::yellow);
    marking.mergeCharFormat(format);
}

QString paragraphs(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1 In the beginning was the Word, and the Word was with God, and the Word was God.\r\n\r\n").arg(i);
    return text;
}

// Counts the paints a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Delivers every posted event, the window's paints among them, until none is left.
void settle()
{
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

class TestTextBox : public QObject
{
    Q_OBJECT

private slots:
    // The text set is the same document Qt's own setPlainText makes: text, formats, caret, scroll, no undo.
    void setTextAsSetPlainText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("colouredBefore");
        QTest::addColumn<bool>("scrolledBefore");
        QTest::newRow("first page over a placeholder") << QStringLiteral("Text1") << paragraphs(30) << 0 << false;
        QTest::newRow("page over a scrolled page") << paragraphs(30) << paragraphs(40) << 0 << true;
        QTest::newRow("as many paragraphs, longer") << paragraphs(30) << QString(paragraphs(30)).replace(QLatin1String("God."), QLatin1String("God, and all things were made by him; and without him was not any thing made that was made."))
                                                  << 0 << false;
        QTest::newRow("the caret's highlight goes with it") << paragraphs(5) << paragraphs(6) << 3 << false;
        QTest::newRow("short over long") << paragraphs(30) << QStringLiteral("one line") << 0 << true;
        QTest::newRow("into an empty box") << QString() << paragraphs(3) << 0 << false;
        QTest::newRow("emptied") << paragraphs(3) << QString() << 0 << false;
        QTest::newRow("only line ends") << QStringLiteral("x") << QStringLiteral("\r\n\r\n\r\n") << 0 << false;
        QTest::newRow("a run without a break") << QStringLiteral("a b") << QString(3000, u'w') << 0 << false;
    }
    void setTextAsSetPlainText()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, colouredBefore);
        QFETCH(bool, scrolledBefore);
        TextBox box;
        QPlainTextEdit plain;
        for (QPlainTextEdit *each : {static_cast<QPlainTextEdit *>(&box), &plain}) {
            each->resize(400, 300);
            each->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setText(before);
        plain.setPlainText(QString(before).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        plain.setWordWrapMode(box.wordWrapMode());
        if (colouredBefore > 0) {
            colourStart(box, colouredBefore);
            colourStart(plain, colouredBefore);
        }
        if (scrolledBefore) {
            box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
            plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum());
            QVERIFY(box.verticalScrollBar()->value() > 0);
        }

        box.setText(after);
        plain.setPlainText(QString(after).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        plain.setWordWrapMode(box.wordWrapMode());

        QCOMPARE(box.text(), after);
        QCOMPARE(box.toPlainText(), plain.toPlainText());
        QCOMPARE(box.document()->blockCount(), plain.document()->blockCount());
        QCOMPARE(formatsOf(box.document()), formatsOf(plain.document()));
        QCOMPARE(box.textCursor().position(), 0);
        QCOMPARE(box.textCursor().anchor(), 0);
        QCOMPARE(box.textCursor().charFormat(), plain.textCursor().charFormat());
        QCOMPARE(box.verticalScrollBar()->value(), 0);
        // The scroll bar's range is Qt's estimate from the blocks laid out so far; once all are, it is exact.
        for (QPlainTextEdit *each : {static_cast<QPlainTextEdit *>(&box), &plain}) {
            each->verticalScrollBar()->setValue(each->verticalScrollBar()->maximum());
            each->verticalScrollBar()->setValue(0);
        }
        QCOMPARE(box.verticalScrollBar()->maximum(), plain.verticalScrollBar()->maximum());
        QVERIFY(!box.document()->isModified());
        QVERIFY(!box.document()->isUndoAvailable());
        QVERIFY(!box.document()->isRedoAvailable());
    }

    // A page set in a shown box is painted once, its scroll bar with it: the blocks in sight are laid out
    // before the paint, so that none sets the scroll bar's range again while the window is painted.
    void textSetIsPaintedOnce_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("first page") << QStringLiteral("Text1");
        QTest::newRow("next page") << paragraphs(12);
        QTest::newRow("after a run without a break") << QString(3000, u'w');
    }
    void textSetIsPaintedOnce()
    {
        QFETCH(QString, before);
        TextBox box;
        box.resize(400, 300);
        box.setText(before);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        settle();
        QVERIFY(box.verticalScrollBar()->isVisible() || before == QLatin1String("Text1"));
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        settle();
        PaintCount page(box.viewport());
        PaintCount bar(box.verticalScrollBar());
        box.setText(paragraphs(30));
        settle();
        QCOMPARE(page.paints, 1);
        QCOMPARE(bar.paints, 1);
        QVERIFY(box.verticalScrollBar()->maximum() > 0);
    }

    // A text set on a box being written in is no step the reader can undo, and takes away those before.
    void setTextLeavesNoUndo()
    {
        TextBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setText(QStringLiteral("a note"));
        box.setFocus();
        QTest::keyClicks(&box, QStringLiteral(" typed"));
        QVERIFY(box.document()->isUndoAvailable());
        box.setText(QStringLiteral("another note\r\nof two lines"));
        QVERIFY(!box.document()->isUndoAvailable());
        QVERIFY(box.document()->isUndoRedoEnabled());
        box.undo();
        QCOMPARE(box.text(), QStringLiteral("another note\r\nof two lines"));
        QTest::keyClicks(&box, QStringLiteral("x"));
        QCOMPARE(box.text(), QStringLiteral("xanother note\r\nof two lines"));
        box.undo();
        QCOMPARE(box.text(), QStringLiteral("another note\r\nof two lines"));
    }
};

QTEST_MAIN(TestTextBox)
#include "test_textbox.moc"
