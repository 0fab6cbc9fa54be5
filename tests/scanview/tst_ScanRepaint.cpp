// What the scan viewer leaves on screen: after a display option is ticked
// in the image tools and after the page scrolls under the magnifier, the
// window holds exactly what a fresh drawing of the same state gives, with
// no pixel left from before.

#include "PelkarTest.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/VbHelpers.h"
#include "scanview/frmScanTools.h"
#include "scanview/frmScanView.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QWheelEvent>

class tst_ScanRepaint : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        QVERIFY(QDir().mkpath(homePath("data")));
        gProject->setDataPath(homePath("data"));
        gProject->setScanWidth(PixelsToTwipsX(400));
        gProject->setScanHeight(PixelsToTwipsY(300));
        gProject->setRotation(0);
    }
    void tearDownCase() override { ProgramObjects::releaseAll(); }

    // A page of fine detail, so that any change in how it is drawn shows:
    // grey, or the same page in black and white (one bit a pixel, as a
    // fax-coded scan is held once read).
    QString makePage(bool mono)
    {
        QImage grey(700, 1400, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar((x * 7 + y * 13) % 17 < 8 || (x / 5 + y / 3) % 4 == 0
                                                ? (x + y) % 90
                                                : 160 + (x * y) % 96);
        const QImage page = mono ? grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
                                 : grey;
        const QString path = homePath(mono ? "bw.png" : "grey.png");
        return page.save(path, "PNG") ? path : QString();
    }

    // The image area as it stands on screen, and as a fresh drawing of the
    // viewer's present state gives it.
    static QImage onScreen(frmScanView &view)
    {
        QWidget *area = view.imageArea();
        const QPoint at = area->mapTo(&view, QPoint(0, 0));
        return view.screen()
                ->grabWindow(view.winId(), at.x(), at.y(), area->width(), area->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
    }
    static QImage freshlyDrawn(frmScanView &view)
    {
        return view.imageArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static int differing(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
    // Lets every pending repaint reach the screen; then counts the pixels
    // on screen that differ from a fresh drawing.
    static int staleOnScreen(frmScanView &view)
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return differing(onScreen(view), freshlyDrawn(view));
    }

private slots:
    // Ticking and unticking a display option repaints the whole page the
    // new way: Smooth on a grey page, Anti-Alias on a black-and-white one,
    // where it acts only while the page is drawn smaller than it is.
    void tickedOptionRepaints_data()
    {
        QTest::addColumn<bool>("mono");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QString>("option");
        for (const float zoom : {0.75f, 1.5f})
            QTest::addRow("grey, Smooth, %g%%", double(zoom * 100)) << false << zoom << "chkSmooth";
        for (const float zoom : {0.5f, 0.75f})
            QTest::addRow("black and white, Anti-Alias, %g%%", double(zoom * 100))
                    << true << zoom << "chkAnti";
    }
    void tickedOptionRepaints()
    {
        QFETCH(bool, mono);
        QFETCH(float, zoom);
        QFETCH(QString, option);
        gProject->setZoom(zoom);
        frmScanView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangMsecs));
        QVERIFY(view.GetPicture(makePage(mono)));
        view.ImageX1().setScrollY(37);
        QCOMPARE(staleOnScreen(view), 0);
        view.findChild<QAction *>(QStringLiteral("mnuShowHide"))->trigger();
        frmScanTools *tools = view.imageTools();
        QVERIFY(tools);
        auto *box = tools->findChild<QAbstractButton *>(option);
        QVERIFY(box && box->isEnabled());
        const QImage plain = freshlyDrawn(view);
        box->click();
        QVERIFY(box->isChecked());
        // The option does change the drawing, so a screen left alone shows.
        QVERIFY(differing(freshlyDrawn(view), plain) > 0);
        QCOMPARE(staleOnScreen(view), 0);
        box->click();
        QVERIFY(!box->isChecked());
        QCOMPARE(staleOnScreen(view), 0);
    }

    // The page scrolled while the left button holds the magnifier over it:
    // no magnified pixels stay behind, while it shows or once it is gone.
    void magnifierScrollLeavesNothing_data()
    {
        QTest::addColumn<bool>("mono");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<QString>("how");
        for (const bool mono : {false, true}) {
            for (const float zoom : {0.75f, 1.5f}) {
                for (const char *how : {"wheel", "shift down", "shift up"}) {
                    QTest::addRow("%s, %g%%, %s", mono ? "black and white" : "grey",
                                  double(zoom * 100), how)
                            << mono << zoom << QString::fromLatin1(how);
                }
            }
        }
    }
    void magnifierScrollLeavesNothing()
    {
        QFETCH(bool, mono);
        QFETCH(float, zoom);
        QFETCH(QString, how);
        gProject->setZoom(zoom);
        frmScanView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, kHangMsecs));
        QVERIFY(view.GetPicture(makePage(mono)));
        view.ImageX1().setScrollY(60);
        QWidget *area = view.imageArea();
        const QPoint at(area->width() / 2, area->height() / 2);
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!view.magnifierRect().isEmpty());
        QCOMPARE(staleOnScreen(view), 0);
        const int before = view.ImageX1().ScrollY();
        if (how == "wheel") {
            QWheelEvent wheel(QPointF(at), area->mapToGlobal(QPointF(at)), QPoint(),
                              QPoint(0, -120), Qt::LeftButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(area, &wheel);
        } else {
            QTest::keyClick(&view, how == "shift down" ? Qt::Key_Down : Qt::Key_Up,
                            Qt::ShiftModifier);
        }
        QVERIFY(view.ImageX1().ScrollY() != before);
        QCOMPARE(staleOnScreen(view), 0);
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(view.magnifierRect().isEmpty());
        QCOMPARE(staleOnScreen(view), 0);
    }
};

PELKAR_TEST(tst_ScanRepaint)
#include "tst_ScanRepaint.moc"
