/*
 * Draws the same widgets and icons once with ReaderStyle and once with plain Fusion, and requires
 * the two images to be equal pixel for pixel. Most drawing tests also check that the expected
 * image shows something, so that two blank pictures cannot pass. The first two tests instead look
 * at the process through /proc, for loaded image plugins and started pool threads. Qt Test runs
 * the slots in the order they are declared, and that order matters here: those two need a process
 * in which nothing has been drawn yet, and the last one replaces the application's style for good.
 */
#include "common/readerstyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

// QFETCH and addColumn carry values in a QVariant, which needs the type declared to Qt's meta-type
// system.
Q_DECLARE_METATYPE(QStyle::StandardPixmap)

namespace {

// Whether an image plugin (and with it libjpeg) has been loaded into this process.
bool imagePluginLoaded()
{
    // The kernel lists the path of every mapped library here, so a loaded plugin shows by its
    // directory. Where the file cannot be opened the answer is false, and the closing check of
    // menuBarLoadsNoImagePlugin then fails instead of passing unseen.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// How many threads Qt's thread pool has started in this process (named so by Qt).
int poolThreads()
{
    int count = 0;
    // Each thread has a directory here, whose comm file holds its name. Without /proc the list is
    // empty and the count is 0.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        // Linux keeps 15 characters of a thread's name, just the length of "Thread (pooled)", and
        // ends the file with a newline, hence startsWith and not a comparison. A thread that ends
        // between the listing and the open is passed over.
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)"))
            ++count;
    }
    return count;
}

// A scroll bar as the page pane's and the pages' are, of the given size and place.
struct BarShape {
    Qt::Orientation orientation;
    QSize size;
    // The minimum is not here: makeBar fixes it at 0, and the page step at 10.
    int maximum;
    int value;
    bool enabled;
    Qt::LayoutDirection direction;
};

// The bar does not own the style it is given, so the style must outlive the bar.
std::unique_ptr<QScrollBar> makeBar(const BarShape &shape, QStyle *style)
{
    auto bar = std::make_unique<QScrollBar>(shape.orientation);
    bar->setStyle(style);
    // The range goes first, because setValue cuts its value to the range in force, which is 0 to
    // 99 in a new bar.
    bar->setRange(0, shape.maximum);
    bar->setPageStep(10);
    bar->setValue(shape.value);
    bar->setEnabled(shape.enabled);
    bar->setLayoutDirection(shape.direction);
    bar->resize(shape.size);
    return bar;
}

} // namespace

// The macro specialises a template of Qt's and has to stand at global scope, so it comes after the
// unnamed namespace is closed.
Q_DECLARE_METATYPE(BarShape)

class TestReaderStyle : public QObject
{
    Q_OBJECT

private slots:
    // First, while nothing in the process has asked for an image yet.
    void menuBarLoadsNoImagePlugin()
    {
        QVERIFY(!imagePluginLoaded());
        ReaderStyle::install();
        // Proves that install() took effect; under any other style the window below would say
        // nothing about ReaderStyle.
        QVERIFY(qobject_cast<ReaderStyle *>(QApplication::style()));
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&File"));
        window.setCentralWidget(new QGroupBox(QStringLiteral("Query")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!imagePluginLoaded());

        // The style's own icon is what loaded them: the check above can see them.
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        QVERIFY(!fusion->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).isNull());
        // The plugin is now mapped into the process, so a test placed before this one that asked
        // for such an icon would break the first check.
        QVERIFY(imagePluginLoaded());
    }

    // Next, before any drawing has started Qt's paint threads: the page's scroll bar is drawn without them.
    void tallScrollBarsNeedNoPaintThreads()
    {
        ReaderStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        const BarShape page{Qt::Vertical, QSize(17, 900), 100, 0, true, Qt::LeftToRight};
        // Compared with a count taken now, not with zero, so that threads already running do not
        // fail the test.
        const int before = poolThreads();
        // ReaderStyle has to draw first. Once Fusion has started the threads, they could be used
        // again without the count rising, and the comparison would prove nothing. The bar itself
        // lives only to the end of this statement.
        makeBar(page, &ours)->grab();
        QCOMPARE(poolThreads(), before);
        // Fusion alone starts them for the same bar: the count above could tell.
        makeBar(page, fusion.get())->grab();
        QVERIFY(poolThreads() > before);
    }

    void scrollBarsAreTheStyles_data()
    {
        QTest::addColumn<BarShape>("shape");
        QTest::addColumn<QRect>("repainted"); // empty: the whole bar
        QTest::addColumn<QColor>("ground");
        // A default QRect is empty, which the test reads as the whole bar; an invalid QColor
        // likewise leaves the palette alone.
        const QRect whole;
        QTest::newRow("the page's, at the top") << BarShape{Qt::Vertical, {17, 900}, 100, 0, true, Qt::LeftToRight} << whole << QColor();
        QTest::newRow("the page's, in the middle") << BarShape{Qt::Vertical, {17, 900}, 100, 47, true, Qt::LeftToRight} << whole << QColor();
        // The value equals the maximum, so the slider stands at the far end. It is also longer
        // here: 10 / (30 + 10), a quarter of the groove, against 10 / (100 + 10), one eleventh, in
        // the rows with a maximum of 100.
        QTest::newRow("the page's, at the end") << BarShape{Qt::Vertical, {17, 901}, 30, 30, true, Qt::LeftToRight} << whole << QColor();
        // With the range 0 to 0 the slider fills the groove.
        QTest::newRow("nothing to scroll") << BarShape{Qt::Vertical, {17, 900}, 0, 0, true, Qt::LeftToRight} << whole << QColor();
        QTest::newRow("the page's, right to left") << BarShape{Qt::Vertical, {17, 900}, 100, 47, true, Qt::RightToLeft} << whole << QColor();
        QTest::newRow("disabled") << BarShape{Qt::Vertical, {17, 700}, 100, 20, false, Qt::LeftToRight} << whole << QColor();
        QTest::newRow("wide") << BarShape{Qt::Vertical, {40, 300}, 100, 20, true, Qt::LeftToRight} << whole << QColor();
        QTest::newRow("short: drawn at once") << BarShape{Qt::Vertical, {17, 60}, 100, 20, true, Qt::LeftToRight} << whole << QColor();
        QTest::newRow("a part repainted, across two bands") << BarShape{Qt::Vertical, {17, 900}, 100, 0, true, Qt::LeftToRight}
                                                            << QRect(0, 100, 17, 50) << QColor();
        QTest::newRow("on a coloured ground") << BarShape{Qt::Vertical, {17, 900}, 100, 60, true, Qt::LeftToRight} << whole
                                              << QColor(0x30, 0x40, 0xa0);
        QTest::newRow("the pages'") << BarShape{Qt::Horizontal, {1800, 17}, 100, 40, true, Qt::LeftToRight} << whole << QColor();
        QTest::newRow("the pages', right to left") << BarShape{Qt::Horizontal, {1800, 17}, 100, 40, true, Qt::RightToLeft} << whole
                                                   << QColor();
        // At 90 of 100 the slider lies at roughly x 1460 to 1620, so the part from 1500 to 1699
        // begins inside it and ends in the groove beyond.
        QTest::newRow("the pages', a part repainted") << BarShape{Qt::Horizontal, {1800, 17}, 100, 90, true, Qt::LeftToRight}
                                                      << QRect(1500, 0, 200, 17) << QColor();
    }

    void scrollBarsAreTheStyles()
    {
        QFETCH(BarShape, shape);
        QFETCH(QRect, repainted);
        QFETCH(QColor, ground);
        ReaderStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        // Both styles go through the same steps, so a difference between the images can come only
        // from the style.
        const auto drawn = [&](QStyle *style) {
            const std::unique_ptr<QScrollBar> bar = makeBar(shape, style);
            if (ground.isValid()) {
                QPalette palette = bar->palette();
                palette.setColor(QPalette::Button, ground);
                // darker() halves the brightness, so the two roles differ and taking one for the
                // other would change the picture.
                palette.setColor(QPalette::Window, ground.darker());
                bar->setPalette(palette);
            }
            // Over what was there before, as a repaint of a part of the bar is.
            QImage image(shape.size, QImage::Format_ARGB32_Premultiplied);
            // The fill is half transparent, so a pixel left out, or copied where it should be
            // blended, comes out with another value.
            image.fill(QColor(0xc0, 0x20, 0x20, 0x80));
            // DrawChildren alone leaves out the window background, which would otherwise cover the
            // fill. A part is drawn at the image's top left: rows 100 to 149 of the bar land on
            // rows 0 to 49.
            bar->render(&image, QPoint(), repainted.isEmpty() ? QRegion(bar->rect()) : QRegion(repainted),
                        QWidget::DrawChildren);
            return image;
        };
        const QImage want = drawn(fusion.get());
        QCOMPARE(drawn(&ours), want);
        // The bar is there to compare: its drawing is not the ground it was drawn on.
        QImage ground0(shape.size, QImage::Format_ARGB32_Premultiplied);
        // Must stay the same colour as the fill in the lambda above; with another one this check
        // would pass even if nothing had been drawn.
        ground0.fill(QColor(0xc0, 0x20, 0x20, 0x80));
        QVERIFY(want != ground0);
    }

    // Drawn straight onto a painter of another kind, as a print or a scaled grab is, and on a plain
    // picture format.
    void scrollBarOnOtherPainters()
    {
        ReaderStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        const auto drawn = [&](QStyle *style, qreal scale, QImage::Format format) {
            const std::unique_ptr<QScrollBar> bar = makeBar({Qt::Vertical, {17, 600}, 100, 30, true, Qt::LeftToRight}, style);
            QStyleOptionSlider option;
            // initFrom sets only what any widget has, such as the rectangle, palette and state.
            // The slider's own fields are filled in by hand and have to repeat the values given to
            // makeBar.
            option.initFrom(bar.get());
            option.orientation = Qt::Vertical;
            option.minimum = 0;
            option.maximum = 100;
            option.pageStep = 10;
            option.sliderPosition = option.sliderValue = 30;
            option.subControls = QStyle::SC_All;
            // Shows the slider held down, a state the bars of scrollBarsAreTheStyles are not in.
            option.state |= QStyle::State_Sunken;
            option.activeSubControls = QStyle::SC_ScrollBarSlider;
            // At a scale of 1.5 the width 17 becomes 25.5 and is rounded to 26, so the bar's edge
            // falls in the middle of a pixel column.
            QImage image(QSize(17, 600) * scale, format);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(scale, scale);
            style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar.get());
            return image;
        };
        // Four comparisons: each scale on a format without an alpha channel and on one with it.
        for (const qreal scale : {1.0, 1.5}) {
            for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
                QCOMPARE(drawn(&ours, scale, format), drawn(fusion.get(), scale, format));
        }
    }

    void iconsAreTheStyles_data()
    {
        QTest::addColumn<QStyle::StandardPixmap>("icon");
        QTest::addColumn<bool>("optionRightToLeft");
        QTest::addColumn<bool>("applicationRightToLeft");
        QTest::newRow("horizontal") << QStyle::SP_ToolBarHorizontalExtensionButton << false << false;
        QTest::newRow("horizontal, right to left by its option") << QStyle::SP_ToolBarHorizontalExtensionButton << true << false;
        QTest::newRow("horizontal, a right-to-left application") << QStyle::SP_ToolBarHorizontalExtensionButton << false << true;
        QTest::newRow("vertical") << QStyle::SP_ToolBarVerticalExtensionButton << false << false;
    }

    // Every size, mode and state the style's icon has, pixel for pixel.
    void iconsAreTheStyles()
    {
        QFETCH(QStyle::StandardPixmap, icon);
        QFETCH(bool, optionRightToLeft);
        QFETCH(bool, applicationRightToLeft);
        QGuiApplication::setLayoutDirection(applicationRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        // The layout direction belongs to the whole process. The guard puts it back even when a
        // failed check returns early, so that later rows and tests are not drawn mirrored.
        const auto leftToRight = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        QStyleOption option;
        option.direction = optionRightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        // With no option given, a style has only the application's direction to go by, which is
        // what the right-to-left application row tests.
        const QStyleOption *given = optionRightToLeft ? &option : nullptr;

        ReaderStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        const QIcon read = ours.standardIcon(icon, given);
        const QIcon expected = fusion->standardIcon(icon, given);
        QVERIFY(!read.isNull());
        // With no sizes on either side the comparison below would hold without showing anything.
        QVERIFY(!expected.availableSizes().isEmpty());
        QCOMPARE(read.availableSizes(), expected.availableSizes());
        QList<QSize> sizes = expected.availableSizes();
        sizes << QSize(12, 12) << QSize(24, 24) << QSize(64, 64); // scaled from the nearest
        for (const QSize &size : sizes) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                const QImage want = expected.pixmap(size, mode).toImage();
                // Two null images compare equal, so the expected one is checked first.
                QVERIFY(!want.isNull());
                QCOMPARE(read.pixmap(size, mode).toImage(), want);
            }
        }
        // The two directions' images differ, so a row cannot pass with the other's.
        if (icon == QStyle::SP_ToolBarHorizontalExtensionButton) {
            QStyleOption other;
            // Turns round the direction this row was drawn in. It is passed as an option, so the
            // application's own direction does not decide it.
            other.direction = (optionRightToLeft || applicationRightToLeft) ? Qt::LeftToRight : Qt::RightToLeft;
            QVERIFY(fusion->standardIcon(icon, &other).pixmap(QSize(16, 10)).toImage()
                    != read.pixmap(QSize(16, 10)).toImage());
        }
    }

    void groupBoxFramesAreTheStyles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("ground");
        // In the rows below a point size of 0 keeps the default font, and an invalid colour keeps
        // the default palette.
        const QSize box(260, 120);
        QTest::newRow("no title") << QString() << false << false << 0 << box << QColor();
        QTest::newRow("no title, flat, the page's size") << QString() << true << false << 0 << QSize(1880, 1001) << QColor();
        QTest::newRow("no title, a check box") << QString() << false << true << 0 << box << QColor();
        QTest::newRow("titled") << QStringLiteral("Moving between pages") << false << false << 0 << box << QColor();
        QTest::newRow("titled, flat") << QStringLiteral("Query") << true << false << 0 << box << QColor();
        QTest::newRow("titled, a check box") << QStringLiteral("Query") << false << true << 0 << box << QColor();
        QTest::newRow("titled in a large font") << QStringLiteral("To Section...") << false << false << 24 << box << QColor();
        QTest::newRow("on a coloured ground") << QStringLiteral("Query") << false << false << 0 << box << QColor(0x80, 0xc0, 0x40);
        // At 14 pixels high this row is compared with Fusion but skips the check for a tinted
        // middle, which needs more than 40.
        QTest::newRow("smaller than its border") << QString() << false << false << 0 << QSize(10, 14) << QColor();
    }

    void groupBoxFramesAreTheStyles()
    {
        QFETCH(QString, title);
        QFETCH(bool, flat);
        QFETCH(bool, checkable);
        QFETCH(int, pointSize);
        QFETCH(QSize, size);
        QFETCH(QColor, ground);
        ReaderStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        // The box is never shown: grab() lays it out and draws it as it is. Font and palette are
        // set before that, since both change the picture.
        const auto drawn = [&](QStyle *style) {
            QGroupBox box(title);
            box.setStyle(style);
            box.setFlat(flat);
            box.setCheckable(checkable);
            if (pointSize > 0) {
                QFont font = box.font();
                font.setPointSize(pointSize);
                box.setFont(font);
            }
            if (ground.isValid()) {
                QPalette palette = box.palette();
                palette.setColor(QPalette::Window, ground);
                box.setPalette(palette);
            }
            box.resize(size);
            return box.grab().toImage();
        };
        const QImage want = drawn(fusion.get());
        QCOMPARE(drawn(&ours), want);
        // The frame is there to compare: its middle is tinted, not the bare ground.
        if (size.height() > 40) {
            QWidget bare;
            bare.resize(size);
            if (ground.isValid()) {
                QPalette palette = bare.palette();
                palette.setColor(QPalette::Window, ground);
                bare.setPalette(palette);
            }
            QVERIFY(bare.grab().toImage().pixel(size.width() / 2, size.height() - 10)
                    != want.pixel(size.width() / 2, size.height() - 10));
        }
    }

    // Another style is left as the reader chose it.
    void otherStyleKept()
    {
        // Nothing puts the former style back, so this test stays the last.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
        ReaderStyle::install();
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    }
};

// QTEST_MAIN makes a QApplication, which widgets and styles need. The include below it brings in
// the meta-object code, since the class is declared in a source file.
QTEST_MAIN(TestReaderStyle)
#include "test_readerstyle.moc"
