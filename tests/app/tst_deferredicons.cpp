/*
 * Checks that DeferredIconStyle hands out standard icons without asking the style beneath it until
 * they are drawn, and that they then match the toolkit's own. CountingStyle sits beneath the
 * tested style and counts the requests, while a separate Fusion style supplies the pictures to
 * compare with and so leaves the count alone. painted() turns icons into images for that
 * comparison. A request with a style option is the exception and must go through at once.
 */
#include "DeferredIconStyle.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtTest>

#include <memory>

namespace {

// The toolkit's style, counting the standard pictures it is asked for.
class CountingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap picture, const QStyleOption *option, const QWidget *widget) const override
    {
        ++asked;
        return QProxyStyle::standardIcon(picture, option, widget);
    }

    // Mutable because standardIcon() is const.
    mutable int asked = 0;
};

QImage painted(const QIcon &icon, QSize size, QIcon::Mode mode)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would make equal icons compare unequal.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}

} // namespace

class TestDeferredIcons : public QObject
{
    Q_OBJECT

private slots:
    void samePicturesReadWhenDrawn_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("mode");
        QTest::newRow("menu bar overflow 16")
            << int(QStyle::SP_ToolBarHorizontalExtensionButton) << QSize(16, 16) << int(QIcon::Normal);
        QTest::newRow("menu bar overflow 10 disabled")
            << int(QStyle::SP_ToolBarHorizontalExtensionButton) << QSize(10, 10) << int(QIcon::Disabled);
        QTest::newRow("question 32") << int(QStyle::SP_MessageBoxQuestion) << QSize(32, 32) << int(QIcon::Normal);
        QTest::newRow("question 24 x 40 disabled")
            << int(QStyle::SP_MessageBoxQuestion) << QSize(24, 40) << int(QIcon::Disabled);
        QTest::newRow("folder back 16") << int(QStyle::SP_FileDialogBack) << QSize(16, 16) << int(QIcon::Active);
    }

    void samePicturesReadWhenDrawn()
    {
        QFETCH(int, picture);
        QFETCH(QSize, size);
        QFETCH(int, mode);
        const auto sp = QStyle::StandardPixmap(picture);
        const auto iconMode = QIcon::Mode(mode);
        // The Fusion style belongs to the CountingStyle around it; the pointer is kept here to
        // read the count.
        auto *counting = new CountingStyle(QStyleFactory::create(QStringLiteral("fusion")));
        DeferredIconStyle style(counting);
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));

        const QIcon deferred = style.standardIcon(sp);
        const QIcon real = plain->standardIcon(sp);
        // Must come before the first painting, which raises the count to 1.
        QCOMPARE(counting->asked, 0);
        QCOMPARE(painted(deferred, size, iconMode), painted(real, size, iconMode));
        QCOMPARE(counting->asked, 1);
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.actualSize(size, iconMode), real.actualSize(size, iconMode));
        QCOMPARE(deferred.availableSizes(iconMode), real.availableSizes(iconMode));
        // At ratio 2.0 a 16 x 16 request may give up to 32 x 32 pixels, so the larger pictures are
        // compared too.
        for (qreal ratio : {1.0, 2.0}) {
            const QPixmap pixmap = deferred.pixmap(size, ratio, iconMode);
            QCOMPARE(pixmap.devicePixelRatio(), real.pixmap(size, ratio, iconMode).devicePixelRatio());
            QCOMPARE(pixmap.toImage(), real.pixmap(size, ratio, iconMode).toImage());
        }
        // Read once, copies included.
        QIcon copy = deferred;
        // Adding a pixmap detaches the copy and clones its icon engine. The clone must carry the
        // picture already read, since another request would make the count 2, and the 4 x 4 pixmap
        // must not change what is drawn.
        copy.addPixmap(QPixmap(4, 4));
        QCOMPARE(painted(copy, size, iconMode), painted(real, size, iconMode));
        QCOMPARE(counting->asked, 1);
    }

    void pictureForAnOptionAskedAtOnce()
    {
        auto *counting = new CountingStyle(QStyleFactory::create(QStringLiteral("fusion")));
        DeferredIconStyle style(counting);
        QStyleOption option;
        // An option is often a local that is gone before the icon is drawn, so here the count is 1
        // with nothing painted yet.
        const QIcon icon = style.standardIcon(QStyle::SP_MessageBoxQuestion, &option);
        QCOMPARE(counting->asked, 1);
        QVERIFY(!icon.isNull());
    }
};

QTEST_MAIN(TestDeferredIcons)
#include "tst_deferredicons.moc"
