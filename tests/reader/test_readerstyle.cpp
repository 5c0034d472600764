#include "common/readerstyle.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(QStyle::StandardPixmap)

namespace {

// Whether an image plugin (and with it libjpeg) has been loaded into this process.
bool imagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

} // namespace

class TestReaderStyle : public QObject
{
    Q_OBJECT

private slots:
    // First, while nothing in the process has asked for an image yet.
    void menuBarLoadsNoImagePlugin()
    {
        QVERIFY(!imagePluginLoaded());
        ReaderStyle::install();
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
        QVERIFY(imagePluginLoaded());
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
        const auto leftToRight = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        QStyleOption option;
        option.direction = optionRightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        const QStyleOption *given = optionRightToLeft ? &option : nullptr;

        ReaderStyle ours(QStyleFactory::create(QStringLiteral("fusion")));
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
        const QIcon read = ours.standardIcon(icon, given);
        const QIcon expected = fusion->standardIcon(icon, given);
        QVERIFY(!read.isNull());
        QVERIFY(!expected.availableSizes().isEmpty());
        QCOMPARE(read.availableSizes(), expected.availableSizes());
        QList<QSize> sizes = expected.availableSizes();
        sizes << QSize(12, 12) << QSize(24, 24) << QSize(64, 64); // scaled from the nearest
        for (const QSize &size : sizes) {
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                const QImage want = expected.pixmap(size, mode).toImage();
                QVERIFY(!want.isNull());
                QCOMPARE(read.pixmap(size, mode).toImage(), want);
            }
        }
        // The two directions' images differ, so a row cannot pass with the other's.
        if (icon == QStyle::SP_ToolBarHorizontalExtensionButton) {
            QStyleOption other;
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
        const QSize box(260, 120);
        QTest::newRow("no title") << QString() << false << false << 0 << box << QColor();
        QTest::newRow("no title, flat, the page's size") << QString() << true << false << 0 << QSize(1880, 1001) << QColor();
        QTest::newRow("no title, a check box") << QString() << false << true << 0 << box << QColor();
        QTest::newRow("titled") << QStringLiteral("Moving between pages") << false << false << 0 << box << QColor();
        QTest::newRow("titled, flat") << QStringLiteral("Query") << true << false << 0 << box << QColor();
        QTest::newRow("titled, a check box") << QStringLiteral("Query") << false << true << 0 << box << QColor();
        QTest::newRow("titled in a large font") << QStringLiteral("To Section...") << false << false << 24 << box << QColor();
        QTest::newRow("on a coloured ground") << QStringLiteral("Query") << false << false << 0 << box << QColor(0x80, 0xc0, 0x40);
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
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("windows")));
        ReaderStyle::install();
        QCOMPARE(QApplication::style()->name(), QStringLiteral("windows"));
    }
};

QTEST_MAIN(TestReaderStyle)
#include "test_readerstyle.moc"
