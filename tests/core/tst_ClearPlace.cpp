// Where the pick list stands clear of the entry box, its column and the
// paste texts: the nearest place on the screen, giving up the least
// important first.

#include "PelkarTest.h"

#include "core/ClearPlace.h"

namespace {
const QRect kScreen(0, 0, 1600, 1000);
// The pick list's frame at its first place, half the screen across.
const QRect kPick(800, 0, 113, 180);
// A maximised main window's grid: the current cell, the forenames and the
// district column, and Copy/Paste beside them.
const QRect kCell(433, 73, 405, 17);
const QRect kForenames(433, 38, 405, 937);
const QRect kDistrict(838, 38, 405, 937);
const QRect kPaste(1180, 80, 202, 185);
} // namespace

class tst_ClearPlace : public PelkarTest
{
    Q_OBJECT

private slots:
    void nearestClearPlace_data();
    void nearestClearPlace();
};

void tst_ClearPlace::nearestClearPlace_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("keepClear");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("already-clear-stays") << kPick << QList<QRect>{QRect(0, 38, 480, 200)} << kPick;
    QTest::newRow("nothing-to-keep-clear-stays") << kPick << QList<QRect>{} << kPick;
    QTest::newRow("null-rectangles-keep-nothing-clear") << kPick << QList<QRect>{QRect(), QRect()}
                                                        << kPick;
    // The nearer side of the two list columns: 443 to the right, 480 to
    // the left.
    QTest::newRow("over-the-list-columns-goes-beside-them")
        << kPick << QList<QRect>{kCell, kForenames, kDistrict} << QRect(1243, 0, 113, 180);
    QTest::newRow("the-paste-texts-beside-them-send-it-to-the-other-side")
        << kPick << QList<QRect>{kCell, kPaste, kForenames, kDistrict} << QRect(320, 0, 113, 180);
    QTest::newRow("over-the-paste-texts-alone-goes-beside-them")
        << QRect(1200, 100, 113, 180) << QList<QRect>{kPaste} << QRect(1067, 100, 113, 180);
    QTest::newRow("against-the-screen's-edge-goes-the-other-way")
        << QRect(1450, 500, 113, 180) << QList<QRect>{QRect(1400, 0, 200, 1000)}
        << QRect(1287, 500, 113, 180);
    // Two columns fill the screen: the right one is given up, and the list
    // stands clear of the rest, beside the left one and under the cell.
    QTest::newRow("the-least-important-is-given-up-first")
        << QRect(700, 60, 113, 180)
        << QList<QRect>{QRect(0, 60, 1600, 20), kPaste, QRect(0, 38, 800, 962),
                        QRect(800, 38, 800, 962)}
        << QRect(800, 80, 113, 180);
    QTest::newRow("a-cell-as-large-as-the-screen-leaves-it-where-it-was")
        << kPick << QList<QRect>{kScreen} << kPick;
    QTest::newRow("off-the-screen-is-fitted-first")
        << QRect(1550, -40, 113, 180) << QList<QRect>{} << QRect(1487, 0, 113, 180);
    QTest::newRow("larger-than-the-screen-is-made-smaller")
        << QRect(-10, 0, 2000, 180) << QList<QRect>{} << QRect(0, 0, 1600, 180);
}

void tst_ClearPlace::nearestClearPlace()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, keepClear);
    QFETCH(QRect, expected);

    const QRect placed = NearestClearPlace(frame, keepClear, kScreen);
    QCOMPARE(placed, expected);
    QVERIFY(kScreen.contains(placed));
}

PELKAR_TEST(tst_ClearPlace)
#include "tst_ClearPlace.moc"
