// The imaging layer under the scan viewer: loading a page and the load
// codes, the brightness, contrast and gamma tables, despeckle, colours,
// colour depth, turns and flips, zoom and scrolling, painting the exposed
// part, and the page formats a scan comes in.

#include "PelkarTest.h"

#include "scanview/ImageFilters.h"
#include "scanview/ImagingControl.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QtEndian>

#include <algorithm>

namespace {

// Reference colours that pixel() results are compared against. monoFrom puts them into its colour
// table as index 0 (paper) and index 1 (ink).
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Rows of "#" (ink) and "." (paper), joined by "|".
QImage monoFrom(const QString &rows)
{
    // The width comes from the first row and the height from the number of rows, so every row is
    // expected to be as long as the first.
    const QStringList lines = rows.split(u'|');
    // Format_Mono packs eight pixels into each byte. Rows whose width is not a multiple of eight,
    // such as the 13-wide despeckle cases, leave spare bits at the end of their last byte.
    QImage image(int(lines.first().size()), int(lines.size()), QImage::Format_Mono);
    // setPixel below writes colour-table indexes, not colours: 1 picks kBlack for '#' and 0 picks
    // kWhite for '.'.
    image.setColorTable({kWhite, kBlack});
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, lines[y][x] == u'#' ? 1 : 0);
    return image;
}

QImage greyFrom(const QString &rows)
{
    // The grey copy holds 0 for ink and 255 for paper, so the same row strings can drive the 8-bit
    // code paths.
    return monoFrom(rows).convertToFormat(QImage::Format_Grayscale8);
}

// Turns any format back into monoFrom's notation. A pixel reads as ink when its grey level is
// below 128: qGray 127 gives '#' and 128 gives '.'. This lets mono, grey, palette and colour
// results all compare against one string.
QString rowsOf(const QImage &image)
{
    QStringList lines;
    for (int y = 0; y < image.height(); ++y) {
        QString line;
        for (int x = 0; x < image.width(); ++x)
            line += qGray(image.pixel(x, y)) < 128 ? u'#' : u'.';
        lines << line;
    }
    return lines.join(u'|');
}

// Grey values, one per pixel, in reading order.
QImage greyValues(int width, int height, const QList<int> &values)
{
    // The values fill the image left to right, then top to bottom. With width 5, the value at
    // index 7 lands in row 1, column 2. Callers pass exactly width × height values.
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int i = 0; i < values.size(); ++i)
        image.scanLine(i / width)[i % width] = uchar(values[i]);
    return image;
}

// The number of strips the first page of a TIFF is stored in.
int tiffStripCount(const QByteArray &tiff)
{
    // Bytes "II" mark a little-endian file; anything else is read as big-endian.
    const bool little = tiff.startsWith("II");
    // Reads a 16-bit value at a byte offset, in the file's own byte order.
    auto u16 = [&](qsizetype at) {
        const auto *p = reinterpret_cast<const uchar *>(tiff.constData() + at);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    auto u32 = [&](qsizetype at) {
        const auto *p = reinterpret_cast<const uchar *>(tiff.constData() + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    // Bytes 4 to 7 of the header hold the offset of the first image directory.
    const quint32 ifd = u32(4);
    // A directory starts with a 16-bit entry count. Each entry is 12 bytes: tag (2), type (2),
    // count (4) and value or offset (4).
    const int entries = u16(ifd);
    for (int i = 0; i < entries; ++i) {
        // Entry i starts 2 bytes past the count. With the directory at 8, entry 0 is at 10 and
        // entry 3 is at 46.
        const qsizetype entry = ifd + 2 + i * 12;
        // For the strip-offsets tag, the count field at entry + 4 is the number of strips. In
        // multiStripTiff, 10 rows at 3 per strip give 4.
        if (u16(entry) == 273)
            return int(u32(entry + 4));
    }
    // Returns 0 when the first directory has no strip-offsets tag.
    return 0;
}

// A little-endian TIFF of the given tags (short values, or long for the
// sizes) and its strips.
QByteArray tiffFile(const QList<QPair<quint16, quint32>> &tags, const QList<QByteArray> &strips)
{
    // "II", the 42 written as '*' and a zero byte make up the first four header bytes. The
    // directory offset that completes the 8-byte header is written by put32(8) below.
    QByteArray out("II*\0", 4);
    // Writes little-endian, low byte first, to match the "II" mark.
    auto put16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto put32 = [&](quint32 v) { put16(quint16(v & 0xffff)); put16(quint16(v >> 16)); };
    const auto n = quint32(strips.size());
    // The directory holds the 2-byte count, one 12-byte entry for each caller tag plus the two
    // strip tags added below, and a 4-byte next-directory offset. For 7 tags that is 2 + 9 × 12 +
    // 4 = 114 bytes.
    const quint32 ifdSize = 2 + quint32(tags.size() + 2) * 12 + 4;
    // After the directory: the two tables of strip offsets and sizes (when
    // more than one), then the strips.
    const quint32 tablesAt = 8 + ifdSize;
    // Only several strips need the offset and size tables, 4 bytes per strip each. A single
    // strip's offset and size fit in the entries themselves. With 4 strips and 7 tags, the data
    // starts at 122 + 32 = 154.
    quint32 dataAt = tablesAt + (n > 1 ? 8 * n : 0);
    QList<quint32> offsets;
    // Each strip's offset is the running total of the sizes before it, so the strips lie back to
    // back in the order given.
    for (const QByteArray &strip : strips) {
        offsets << dataAt;
        dataAt += quint32(strip.size());
    }
    auto all = tags;
    // For one strip the value is the strip's own offset; for several it points at the offset
    // table. The sizes tag on the next line follows the same rule and points 4 × n bytes further
    // on.
    all.append({273, n > 1 ? tablesAt : offsets.first()});
    all.append({279, n > 1 ? tablesAt + 4 * n : quint32(strips.first().size())});
    // Directory entries go out in ascending tag order. Sorting the pairs compares the tag first,
    // so caller tags and the two strip tags interleave correctly.
    std::sort(all.begin(), all.end());
    // The header's directory offset: the directory starts right after the 8-byte header.
    put32(8);
    put16(quint16(all.size()));
    for (const auto &[tag, value] : all) {
        put16(tag);
        const bool table = tag == 273 || tag == 279;
        // The strip tables and tags 256, 257 and 278 (width, height and rows per strip, as the
        // callers pass them) are written as type 4, long. Every other tag is written as type 3,
        // short.
        const bool longValue = table || tag == 256 || tag == 257 || tag == 278;
        put16(longValue ? 4 : 3);
        // The count is n for the two strip tables and 1 otherwise. With n > 1 the value field
        // holds the table's offset, because n longs do not fit in 4 bytes.
        put32(table ? n : 1);
        if (longValue) {
            put32(value);
        } else {
            // A short value takes the first two bytes of the 4-byte field; the other two are
            // padded with zero.
            put16(quint16(value));
            put16(0);
        }
    }
    // A next-directory offset of zero: the file holds a single page.
    put32(0);
    // Nothing is written between the directory and the tables, so they land exactly at tablesAt,
    // as the offsets computed above assume.
    if (n > 1) {
        for (quint32 offset : offsets)
            put32(offset);
        for (const QByteArray &strip : strips)
            put32(quint32(strip.size()));
    }
    for (const QByteArray &strip : strips)
        out += strip;
    return out;
}

// Packs a string of '0' and '1' into bytes, most significant bit first. A short final group is
// padded with zeros on the right, so "101" becomes 0xA0.
QByteArray bitsToBytes(const QString &bits)
{
    QByteArray out;
    for (qsizetype i = 0; i < bits.size(); i += 8) {
        const QString byte = bits.mid(i, 8).leftJustified(8, u'0');
        out.append(char(byte.toUInt(nullptr, 2)));
    }
    return out;
}

} // namespace

// Runs ImagingControl and ImageFilters on pages built in code, saved under homePath and loaded
// back, then checks load codes, depths, pixels, scroll limits and what paint() draws.
class tst_Imaging : public PelkarTest
{
    Q_OBJECT

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(homePath(name));
        // A failed or short write stops the whole run through qFatal, rather than failing only the
        // current case.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
        return file.fileName();
    }
    QString save(const QString &name, const QImage &image, const char *format,
                 int compression = -1)
    {
        // The format names the writer plugin, so the file name's extension does not choose it. A
        // compression of −1 leaves the writer's default; tiffRoundTrips passes 1.
        QImageWriter writer(homePath(name), format);
        if (compression >= 0)
            writer.setCompression(compression);
        if (!writer.write(image))
            qFatal("cannot write %s: %s", qPrintable(name), qPrintable(writer.errorString()));
        return homePath(name);
    }

private slots:
    // The load codes expected from LoadError: 0 loaded, 1 missing, 2 empty, 3 not an image, 4
    // damaged. bits is the depth after a good load and 0 otherwise.
    void loadCodes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("bits");

        QByteArray png;
        {
            // The buffer's scope closes it before png is used; png keeps the bytes written.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            greyFrom("#.|.#").save(&buffer, "PNG");
        }
        // A null QByteArray means no file is written at all. The next row's QByteArray("") is
        // empty but not null, so an empty file is written.
        QTest::newRow("missing-file") << "gone.tif" << QByteArray() << 1 << 0;
        QTest::newRow("empty-file") << "empty.tif" << QByteArray("") << 2 << 0;
        QTest::newRow("not-an-image") << "notes.tif" << QByteArray("Just some words\r\n") << 3 << 0;
        // The first 40 bytes keep the start of a real PNG but cut off the rest of its data.
        QTest::newRow("damaged-image") << "cut.png" << png.left(40) << 4 << 0;
        // The .tif ending is ignored: the PNG content is still read and reports 8 bits.
        QTest::newRow("good-png-with-wrong-ending") << "page.tif" << png << 0 << 8;
    }
    void loadCodes()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        QFETCH(int, bits);
        // isNull, not isEmpty, separates the missing-file case from the empty-file case.
        const QString path = bytes.isNull() ? homePath(file) : write(file, bytes);
        ImagingControl control;
        control.setFileName(path);
        QCOMPARE(control.LoadError(), error);
        QCOMPARE(control.BitsPerPixel(), bits);
        // hasImage must follow the load code exactly, and FileName keeps the path asked for even
        // when the load fails.
        QCOMPARE(control.hasImage(), error == 0);
        QCOMPARE(control.FileName(), path);
    }

    // A failed load must drop the page loaded before, not leave it on show. An empty name also
    // clears the image, but reports code 0 rather than the 1 a missing file gives.
    void failedLoadReleasesTheOldPage()
    {
        ImagingControl control;
        control.setFileName(save("a.png", greyFrom("#.|.#"), "PNG"));
        QCOMPARE(control.ImageWidth(), 2);
        control.setFileName(homePath("gone.png"));
        QVERIFY(!control.hasImage());
        control.setFileName(save("b.png", greyFrom("#.|.#"), "PNG"));
        control.setFileName(QString());
        QVERIFY(!control.hasImage());
        QCOMPARE(control.LoadError(), 0);
    }

    void bitsPerPixel_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("bits");
        // A flat 3 × 2 colour page; JPEG and BMP both must report 24 bits.
        QImage colour(3, 2, QImage::Format_RGB32);
        colour.fill(qRgb(200, 30, 40));
        QTest::newRow("black-and-white-png") << monoFrom("#..|.#.") << QByteArray("PNG") << 1;
        QTest::newRow("black-and-white-bmp") << monoFrom("#..|.#.") << QByteArray("BMP") << 1;
        QTest::newRow("grey-png") << greyFrom("#..|.#.") << QByteArray("PNG") << 8;
        QTest::newRow("colour-jpeg") << colour << QByteArray("JPEG") << 24;
        QTest::newRow("colour-bmp") << colour << QByteArray("BMP") << 24;
    }
    void bitsPerPixel()
    {
        QFETCH(QImage, image);
        QFETCH(QByteArray, format);
        QFETCH(int, bits);
        ImagingControl control;
        control.setFileName(save("page." + QString::fromLatin1(format).toLower(), image, format));
        QCOMPARE(control.LoadError(), 0);
        QCOMPARE(control.BitsPerPixel(), bits);
        QCOMPARE(control.ImageWidth(), 3);
        QCOMPARE(control.ImageHeight(), 2);
        // For 1-bit pages the pattern is also compared, so ink and paper read back in place rather
        // than swapped.
        if (bits == 1)
            QCOMPARE(rowsOf(control.image()), QStringLiteral("#..|.#."));
    }

    // Each pixel passes brightness, then contrast, then gamma.
    void adjustments_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<int>("contrast");
        QTest::addColumn<float>("gamma");
        QTest::addColumn<QList<int>>("expected"); // for 0, 64, 100, 128, 255

        // Brightness, as the rows below show, adds that percentage of 255. At 50, 0 + 127.5 rounds
        // to 128 and 64 + 127.5 = 191.5 rounds to 192.
        QTest::newRow("neutral") << 0 << 0 << 1.0f << QList<int>{0, 64, 100, 128, 255};
        // 100 + 127.5 = 227.5 goes to the even neighbour.
        QTest::newRow("brightness-50") << 50 << 0 << 1.0f << QList<int>{128, 192, 228, 255, 255};
        QTest::newRow("brightness-minus-100") << -100 << 0 << 1.0f << QList<int>{0, 0, 0, 0, 0};
        // Contrast 50 doubles each value's distance from 128: 100 becomes 128 − 2 × 28 = 72, 64
        // becomes 0, and 255 is clamped.
        QTest::newRow("contrast-50") << 0 << 50 << 1.0f << QList<int>{0, 0, 72, 128, 255};
        QTest::newRow("contrast-minus-100-flat") << 0 << -100 << 1.0f
                                                 << QList<int>{128, 128, 128, 128, 128};
        QTest::newRow("contrast-100-threshold") << 0 << 100 << 1.0f << QList<int>{0, 0, 0, 255, 255};
        // The rows fit out = 255 × (v / 255)^(1 / gamma). At 0.5, 128 gives 255 × (128 / 255)² ≈
        // 64 and 100 gives about 39.
        QTest::newRow("gamma-half-darkens-middle") << 0 << 0 << 0.5f << QList<int>{0, 16, 39, 64, 255};
        QTest::newRow("all-three") << 10 << 50 << 0.5f << QList<int>{0, 10, 60, 126, 255};
        // The earlier gamma of 2 stays.
        QTest::newRow("gamma-zero-refused") << 0 << 0 << 0.0f << QList<int>{0, 128, 160, 181, 255};
    }
    void adjustments()
    {
        QFETCH(int, brightness);
        QFETCH(int, contrast);
        QFETCH(float, gamma);
        QFETCH(QList<int>, expected);
        const QList<int> input{0, 64, 100, 128, 255};
        const QImage grey = greyValues(5, 1, input);

        ImagingControl control;
        control.setFileName(save("grey.png", grey, "PNG"));
        // A slider is a setting: an earlier value leaves no trace.
        control.setBrightness(-40);
        control.setContrast(30);
        control.setGamma(2.0f);
        control.setBrightness(brightness);
        control.setContrast(contrast);
        control.setGamma(gamma);
        QList<int> shown;
        for (int x = 0; x < 5; ++x)
            shown << qGray(control.displayImage().pixel(x, 0));
        QCOMPARE(shown, expected);
        // Gamma is read back after being set, so in the refused-zero case the table below is built
        // from the 2 that stayed.
        const float shownGamma = control.Gamma();
        // Adjustments change only the display copy; image() still equals the page as saved.
        QCOMPARE(control.image(), grey); // the page itself is untouched
        // Back to neutral shows the page exactly as loaded.
        control.setBrightness(0);
        control.setContrast(0);
        control.setGamma(1.0f);
        QCOMPARE(control.displayImage(), grey);
        control.setBrightness(brightness);
        // Brightness alone: −100 is the only negative case and takes white down to 0. No
        // brightness of 0 or more lowers 255.
        QCOMPARE(qGray(control.displayImage().pixel(4, 0)), brightness >= 0 ? 255 : 0);

        // Colour pages take the same table on each channel; palette pages
        // on their palette.
        QImage colour(5, 1, QImage::Format_RGB32);
        // Green runs opposite to red, so one pixel checks the table at two inputs. At x = 1, red
        // checks 64 and green checks 191.
        for (int x = 0; x < 5; ++x)
            colour.setPixel(x, 0, qRgb(input[x], 255 - input[x], input[x]));
        const auto lut = ImageFilters::adjustmentTable(brightness, contrast, shownGamma);
        const QImage shownColour = ImageFilters::applyTable(colour, lut);
        // Checks that the built pixel is stored as given before the table is applied to it.
        QCOMPARE(colour.pixel(0, 0), qRgb(0, 255, 0));
        for (int x = 0; x < 5; ++x) {
            QCOMPARE(qRed(shownColour.pixel(x, 0)), expected[x]);
            QCOMPARE(qGreen(shownColour.pixel(x, 0)), int(lut[size_t(255 - input[x])]));
        }
    }

    // On a 1-bit page brightness changes the two palette colours. Ink 0 + 127.5 shows as 128 and
    // paper stays white, while the page itself stays 1 bit.
    void brightnessOnBlackAndWhiteChangesItsTwoColours()
    {
        ImagingControl control;
        control.setFileName(save("bw.png", monoFrom("#.|.#"), "PNG"));
        control.setBrightness(50);
        const QImage &shown = control.displayImage();
        QCOMPARE(shown.pixel(0, 0), qRgb(128, 128, 128));
        QCOMPARE(shown.pixel(1, 0), kWhite);
        QCOMPARE(control.BitsPerPixel(), 1);
    }

    // The expected results show a pixel changing only when it is off the border and all eight
    // neighbours differ from it. The diagonal is kept because its ink pixels touch corner to
    // corner, and an edge dot is never changed.
    void despeckle_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("lone-ink-dot-removed") << ".....|..#..|....." << ".....|.....|.....";
        QTest::newRow("lone-paper-hole-filled") << "#####|##.##|#####" << "#####|#####|#####";
        QTest::newRow("two-pixel-dash-kept") << ".....|..##.|....." << ".....|..##.|.....";
        QTest::newRow("thin-vertical-line-kept") << "..#..|..#..|..#.." << "..#..|..#..|..#..";
        QTest::newRow("diagonal-kept") << "#....|.#...|..#.." << "#....|.#...|..#..";
        QTest::newRow("dot-at-edge-kept") << "#....|.....|....." << "#....|.....|.....";
        // Past the first byte of a black-and-white row, and in the last
        // pixel of a row that does not fill its byte.
        QTest::newRow("dots-across-bytes") << "..........|........#.|..........|.........."
                                           << "..........|..........|..........|..........";
        // Columns 7 and 9 sit either side of the first byte boundary with paper between them, so
        // each is still a lone dot and goes.
        QTest::newRow("dots-at-byte-seams") << ".............|.......#.#...|............."
                                            << ".............|.............|.............";
        // Column 12 is the one used bit of each row's second byte. It lies on the edge, so it
        // stays.
        QTest::newRow("last-column-edge-kept") << ".............|............#|............."
                                               << ".............|............#|.............";
    }
    void despeckle()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // The same pattern goes through 1-bit, grey and 32-bit colour. The first two must also
        // keep their format.
        QImage mono = monoFrom(before);
        ImageFilters::despeckle(mono);
        QCOMPARE(mono.format(), QImage::Format_Mono);
        QCOMPARE(rowsOf(mono), after);
        QImage grey = greyFrom(before);
        ImageFilters::despeckle(grey);
        QCOMPARE(grey.format(), QImage::Format_Grayscale8);
        QCOMPARE(rowsOf(grey), after);
        QImage colour = greyFrom(before).convertToFormat(QImage::Format_RGB32);
        ImageFilters::despeckle(colour);
        QCOMPARE(rowsOf(colour), after);
    }

    void despeckleClampsAGreySpeckToItsNeighbours()
    {
        // The centre 40 is darker than all eight neighbours, so it rises to the nearest of them,
        // 200. The corner 200 is on the border and is left as it is.
        QImage grey = greyValues(3, 3, {200, 210, 220, 205, 40, 215, 230, 240, 250});
        ImageFilters::despeckle(grey);
        QCOMPARE(int(grey.pixelColor(1, 1).red()), 200);
        QCOMPARE(int(grey.pixelColor(0, 0).red()), 200);
    }

    void replaceColour_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<quint32>("low");
        QTest::addColumn<quint32>("high");
        QTest::addColumn<quint32>("to");
        QTest::addColumn<QRgb>("inkAfter");
        QTest::addColumn<QRgb>("paperAfter");
        QTest::addColumn<int>("bits");

        QImage indexed = monoFrom("#.").convertToFormat(QImage::Format_Indexed8);
        QImage rgb = greyFrom("#.").convertToFormat(QImage::Format_RGB32);
        // The colour case's ink is (10, 20, 30), stored as 0x1E140A, so the two range rows below
        // can fall either side of its blue channel.
        rgb.setPixel(0, 0, qRgb(10, 20, 30));
        // Stored colours are 0x00BBGGRR: 0x0000FF is red.
        QTest::newRow("black-and-white-ink-to-red") << monoFrom("#.") << 0u << 0u << 0x0000ffu
                                                    << qRgb(255, 0, 0) << kWhite << 1;
        // A palette page keeps 8 bits: only the white palette entry turns yellow.
        QTest::newRow("palette-paper-to-yellow") << indexed << 0xffffffu << 0xffffffu << 0x00ffffu
                                                 << kBlack << qRgb(255, 255, 0) << 8;
        QTest::newRow("grey-paper-to-grey") << greyFrom("#.") << 0xffffffu << 0xffffffu
                                            << 0x808080u << kBlack << qRgb(128, 128, 128) << 8;
        // Blue cannot be held as grey, so the page must become 24-bit colour.
        QTest::newRow("grey-ink-to-blue-becomes-colour") << greyFrom("#.") << 0u << 0u << 0xff0000u
                                                         << qRgb(0, 0, 255) << kWhite << 24;
        // The range is tested channel by channel and includes both ends. Blue 30 lies within 0x20
        // (32) but not within 0x1d (29), so the next row leaves the ink unchanged, and white paper
        // lies outside both ranges.
        QTest::newRow("colour-range") << rgb << 0x000000u << 0x202020u << 0x00ff00u
                                      << qRgb(0, 255, 0) << kWhite << 24;
        QTest::newRow("colour-outside-range") << rgb << 0x000000u << 0x1d1d1du << 0x00ff00u
                                              << qRgb(10, 20, 30) << kWhite << 24;
    }
    void replaceColour()
    {
        QFETCH(QImage, image);
        QFETCH(quint32, low);
        QFETCH(quint32, high);
        QFETCH(quint32, to);
        QFETCH(QRgb, inkAfter);
        QFETCH(QRgb, paperAfter);
        QFETCH(int, bits);
        ImageFilters::replaceColour(image, low, high, to);
        QCOMPARE(image.pixel(0, 0), inkAfter);
        QCOMPARE(image.pixel(1, 0), paperAfter);
        QCOMPARE(ImageFilters::bitsPerPixel(image), bits);
    }

    void negate_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::newRow("black-and-white") << monoFrom("#.");
        QTest::newRow("grey") << greyFrom("#.");
        QTest::newRow("colour") << greyFrom("#.").convertToFormat(QImage::Format_RGB32);
    }
    void negate()
    {
        QFETCH(QImage, image);
        // Negating twice must give back the first colours, and neither pass may change the depth.
        const int bits = ImageFilters::bitsPerPixel(image);
        ImageFilters::negate(image);
        QCOMPARE(image.pixel(0, 0), kWhite);
        QCOMPARE(image.pixel(1, 0), kBlack);
        QCOMPARE(ImageFilters::bitsPerPixel(image), bits);
        ImageFilters::negate(image);
        QCOMPARE(image.pixel(0, 0), kBlack);
    }

    // The colours of a black-and-white scan are changed through 8 bits
    // and the page goes back to 1 bit when black and white again.
    void colourDepthRoundTrip()
    {
        ImagingControl control;
        control.setFileName(save("bw.png", monoFrom("#..|.#."), "PNG"));
        // Going to 8 bits keeps the pattern, so paper can be given a colour a 1-bit page cannot
        // hold.
        control.ColorDepth(8, 0, 3);
        QCOMPARE(control.BitsPerPixel(), 8);
        QCOMPARE(rowsOf(control.image()), QStringLiteral("#..|.#."));
        control.ReplaceColor(0xffffff, 0xffffff, 0x00ffff);
        QCOMPARE(control.image().pixel(1, 0), qRgb(255, 255, 0));
        // Paper is turned back to white before returning to 1 bit, so the page is black and white
        // again and the pattern survives.
        control.ReplaceColor(0x00ffff, 0x00ffff, 0xffffff);
        control.ColorDepth(1, 0, 3);
        QCOMPARE(control.BitsPerPixel(), 1);
        QCOMPARE(rowsOf(control.image()), QStringLiteral("#..|.#."));
        // From 24 bits, asking for 8 gives a plain grey page, not a palette one.
        control.ColorDepth(24, 2, 3);
        QCOMPARE(control.BitsPerPixel(), 24);
        QCOMPARE(control.image().pixel(0, 0), kBlack);
        control.ColorDepth(8, 0, 3);
        QCOMPARE(control.image().format(), QImage::Format_Grayscale8);
    }

    // A 3 x 2 page with ink at (0,0) and (2,0): where it goes.
    void turnsAndFlips_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("after");
        // Positive angles turn counter-clockwise. Ink at top-left (0,0) and top-right (2,0) ends
        // up in the left column, at rows 2 and 0, of a 2 × 3 page.
        QTest::newRow("quarter-left") << "rotate 90" << "#.|..|#.";
        QTest::newRow("quarter-right") << "rotate -90" << ".#|..|.#";
        QTest::newRow("three-quarters-left-is-right") << "rotate 270" << ".#|..|.#";
        QTest::newRow("half") << "rotate 180" << "...|#.#";
        QTest::newRow("two-quarters") << "rotate 90,rotate 90" << "...|#.#";
        QTest::newRow("full-turn") << "rotate 360" << "#.#|...";
        QTest::newRow("flip-left-right") << "flipLR" << "#.#|...";
        QTest::newRow("flip-top-bottom") << "flipTB" << "...|#.#";
        // The flip brings the ink to the bottom row; the counter-clockwise quarter then carries
        // that row to the right column.
        QTest::newRow("flip-then-quarter") << "flipTB,rotate 90" << ".#|..|.#";
    }
    void turnsAndFlips()
    {
        QFETCH(QString, operation);
        QFETCH(QString, after);
        // Every operation is run on 1-bit, grey and colour copies of the same page, and each must
        // keep its starting depth.
        for (const QImage &start : {monoFrom("#.#|..."), greyFrom("#.#|..."),
                                    greyFrom("#.#|...").convertToFormat(QImage::Format_RGB32)}) {
            ImagingControl control;
            control.setFileName(save("page.png", start, "PNG"));
            for (const QString &step : operation.split(u',')) {
                // mid(7) skips "rotate " and keeps the angle, which may be negative.
                if (step.startsWith(u"rotate"))
                    control.Rotate(step.mid(7).toDouble());
                else if (step == u"flipLR")
                    control.FlipLeftRight();
                else
                    control.FlipTopBottom();
            }
            QCOMPARE(rowsOf(control.image()), after);
            QCOMPARE(control.BitsPerPixel(), ImageFilters::bitsPerPixel(start));
        }
    }

    // A small turn keeps the whole page on a white canvas.
    void smallTurnKeepsThePage()
    {
        QImage page(100, 60, QImage::Format_Grayscale8);
        page.fill(0);
        for (const QImage &start : {page, page.convertToFormat(QImage::Format_Mono)}) {
            // 100 cos 5° + 60 sin 5° ≈ 104.85 and 100 sin 5° + 60 cos 5° ≈ 68.49, so the bounds
            // allow the size rounded up, or one more.
            const QImage turned = ImageFilters::rotated(start, 5.0);
            // 100 cos 5 + 60 sin 5 by 100 sin 5 + 60 cos 5, rounded out.
            QVERIFY2(turned.width() >= 105 && turned.width() <= 106, qPrintable(QString::number(turned.width())));
            QVERIFY2(turned.height() >= 69 && turned.height() <= 70, qPrintable(QString::number(turned.height())));
            QCOMPARE(turned.pixel(0, 0), kWhite);
            QCOMPARE(turned.pixel(turned.width() - 1, turned.height() - 1), kWhite);
            // (52, 34) is near the middle of the turned canvas, which stays inside the black page.
            QCOMPARE(turned.pixel(52, 34), kBlack);
            QCOMPARE(turned.format(), start.format());
            // Counter-clockwise: the top edge rises to the right.
            QCOMPARE(turned.pixel(95, 3), kBlack);
            QCOMPARE(turned.pixel(8, 3), kWhite);
        }
    }

    void zoomAndScroll()
    {
        ImagingControl control;
        control.setControlSize(QSize(100, 50));
        QImage page(400, 300, QImage::Format_Grayscale8);
        page.fill(200);
        control.setFileName(save("page.png", page, "PNG"));

        QCOMPARE(control.ZoomFactor(), 1.0f);
        // The largest scroll is the page size less the window: 300 − 50 = 250 down and 400 − 100 =
        // 300 across. Values beyond either end are clamped.
        control.setScrollY(65535);
        QCOMPARE(control.ScrollY(), 250);
        control.setScrollX(65535);
        QCOMPARE(control.ScrollX(), 300);
        control.setScrollX(-5);
        QCOMPARE(control.ScrollX(), 0);
        // View sizes are the window in page pixels, 100 × 50 at zoom 1.
        QCOMPARE(control.ViewWidth(), 100);
        QCOMPARE(control.ViewHeight(), 50);
        QCOMPARE(control.PageHeight(), 50);
        QCOMPARE(control.FullHeight(), 300);

        // The page point at the top stays there: 250 at 1.0 is 125 at 0.5.
        control.setZoomFactor(0.5f);
        // At 0.5 the page is 150 tall, so 125 is clamped to 150 − 50 = 100.
        QCOMPARE(control.ScrollY(), 100); // 150 - 50 is as far as it goes
        control.setScrollY(20);
        // Scroll 20 at 0.5 is page row 40, which is 50 at 1.25. The largest scroll becomes 375 −
        // 50 = 325, and the view shrinks to 100 / 1.25 = 80 by 50 / 1.25 = 40.
        control.setZoomFactor(1.25f);
        QCOMPARE(control.ScrollY(), 50);
        QCOMPARE(control.maxScrollY(), 325);
        QCOMPARE(control.ViewWidth(), 80);
        QCOMPARE(control.ViewHeight(), 40);
        control.setViewHeight(33);
        QCOMPARE(control.ViewHeight(), 33);

        // Zoom 0 and negative zooms are refused and leave 1.25 in place.
        control.setZoomFactor(0.0f);
        control.setZoomFactor(-1.0f);
        QCOMPARE(control.ZoomFactor(), 1.25f);

        // Shrinking the page below the window leaves nothing to scroll.
        control.setZoomFactor(0.1f);
        // At 0.1 the page is 40 × 30, smaller than the 100 × 50 window.
        QCOMPARE(control.maxScrollX(), 0);
        QCOMPARE(control.ScrollY(), 0);
    }

    void userEvents()
    {
        ImagingControl control;
        control.setControlSize(QSize(10, 10));
        control.setFileName(save("page.png", greyValues(20, 20, QList<int>(400, 9)), "PNG"));
        QSignalSpy scrolled(&control, &ImagingControl::Scroll);
        QSignalSpy buttons(&control, &ImagingControl::MouseButton);
        // A 20 × 20 page in a 10 × 10 window scrolls at most 10, so the 99 is clamped while the 4
        // stays.
        control.userScrolled(4, 99);
        QCOMPARE(scrolled.count(), 1);
        QCOMPARE(control.ScrollX(), 4);
        QCOMPARE(control.ScrollY(), 10);
        control.setScrollY(0); // the program's own scrolling is no user event
        QCOMPARE(scrolled.count(), 1);
        control.userMouseButton(1, 2, 3, 4);
        QCOMPARE(buttons.count(), 1);
        // The four values reach the signal unchanged and in order.
        QCOMPARE(buttons.first(), (QList<QVariant>{1, 2, 3, 4}));
    }

    // Paints only the part under the exposed rectangle, at the zoom.
    void paintsTheExposedPart()
    {
        ImagingControl control;
        control.setControlSize(QSize(4, 4));
        control.setFileName(save("page.png",
                                 greyValues(4, 4, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110,
                                                   120, 130, 140, 150}),
                                 "PNG"));
        // At zoom 2 with scroll 2, screen (0,0) is page (1,1), which holds 50. Screen (1,1) is
        // still page (1,1), and screen (2,0) is page (2,1), which holds 60.
        control.setZoomFactor(2.0f);
        control.setScrollX(2);
        control.setScrollY(2);
        QImage screen(4, 4, QImage::Format_RGB32);
        screen.fill(Qt::red);
        {
            QPainter painter(&screen);
            control.paint(painter, QRect(0, 0, 4, 2));
        }
        QCOMPARE(qGray(screen.pixel(0, 0)), 50);
        QCOMPARE(qGray(screen.pixel(1, 1)), 50);
        QCOMPARE(qGray(screen.pixel(2, 0)), 60);
        QCOMPARE(screen.pixel(0, 2), qRgb(255, 0, 0)); // not exposed
    }

    // A black and white page is painted, at zooms out and in and from odd
    // scroll places, with each screen pixel the page pixel under its
    // centre; from actual size up that is just as Qt paints the same page
    // in colour.
    void paintsBlackAndWhiteAsColour_data()
    {
        QTest::addColumn<float>("zoom");
        QTest::addColumn<int>("scroll");
        QTest::newRow("tenth") << 0.1f << 0;
        QTest::newRow("quarter") << 0.25f << 3;
        QTest::newRow("half") << 0.5f << 5;
        QTest::newRow("actual size") << 1.0f << 7;
        QTest::newRow("twice") << 2.0f << 11;
        QTest::newRow("four times") << 4.0f << 13;
    }
    void paintsBlackAndWhiteAsColour()
    {
        QFETCH(float, zoom);
        QFETCH(int, scroll);
        QImage grey(203, 157, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar(((x * 7 + y * 13) % 17 < 8 || (x / 5 + y / 3) % 4 == 0) ? 0 : 255);
        // Threshold dithering maps the 0 and 255 levels exactly to ink and paper.
        const QImage mono = grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        ImagingControl control;
        control.setControlSize(QSize(90, 70));
        control.setFileName(save("bw.png", mono, "PNG"));
        QCOMPARE(control.BitsPerPixel(), 1);
        control.setZoomFactor(zoom);
        control.setScrollX(scroll);
        // The extra 1 makes the two scrolls differ, so a swapped axis would show.
        control.setScrollY(scroll + 1);
        const QRect exposed(3, 2, 80, 60);
        QImage painted(90, 70, QImage::Format_RGB32);
        painted.fill(Qt::red);
        {
            QPainter painter(&painted);
            control.paint(painter, exposed);
        }
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 90; ++x) {
                // The page pixel under the centre of screen pixel x. At zoom 0.25 with scroll 3, x
                // = 0 gives floor(3.5 / 0.25) = 14.
                const QPoint under(int(std::floor((x + control.ScrollX() + 0.5) / zoom)),
                                   int(std::floor((y + control.ScrollY() + 0.5) / zoom)));
                // Outside the exposed rectangle, or past the page, the red fill must remain.
                const QRgb want = exposed.contains(x, y) && mono.rect().contains(under) ? mono.pixel(under)
                                                                                 : qRgb(255, 0, 0);
                if (painted.pixel(x, y) != want)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        if (zoom < 1.0f)
            return;
        ImagingControl colour;
        colour.setControlSize(QSize(90, 70));
        colour.setFileName(save("colour.png", mono.convertToFormat(QImage::Format_RGB32), "PNG"));
        QCOMPARE(colour.BitsPerPixel(), 24);
        colour.setZoomFactor(zoom);
        // Uses the scroll the first control settled on after clamping, not the values asked for.
        colour.setScrollX(control.ScrollX());
        colour.setScrollY(control.ScrollY());
        QImage expected(90, 70, QImage::Format_RGB32);
        expected.fill(Qt::red);
        {
            QPainter painter(&expected);
            colour.paint(painter, exposed);
        }
        QCOMPARE(painted, expected);
    }

    // On a screen with more pixels than logical ones (a scale of 150% or
    // 200%) a black and white page is drawn in every device pixel: just as
    // the same page at that many times the zoom on a screen at 100%.
    void paintsBlackAndWhiteAtTheDevicesResolution_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<float>("zoom");
        QTest::addColumn<bool>("group4");
        QTest::newRow("200%, zoom 56.25%") << qreal(2.0) << 0.5625f << false;
        QTest::newRow("200%, three eighths") << qreal(2.0) << 0.375f << false;
        QTest::newRow("200%, actual size") << qreal(2.0) << 1.0f << false;
        QTest::newRow("150%, three quarters") << qreal(1.5) << 0.75f << false;
        QTest::newRow("150%, twice") << qreal(1.5) << 2.0f << false;
        QTest::newRow("Group 4 TIFF, 200%, zoom 56.25%") << qreal(2.0) << 0.5625f << true;
        QTest::newRow("Group 4 TIFF, 150%, three quarters") << qreal(1.5) << 0.75f << true;
    }
    void paintsBlackAndWhiteAtTheDevicesResolution()
    {
        QFETCH(qreal, ratio);
        QFETCH(float, zoom);
        QFETCH(bool, group4);
        QString page;
        if (group4) {
            // Without a TIFF reader the Group 4 rows are skipped.
            if (!QImageReader::supportedImageFormats().contains("tiff"))
                QSKIP("this Qt has no TIFF plugin");
            // A page as index scans come: 64 x 48, CCITT Group 4, black
            // stripes 4 pixels wide that step right every second row.
            const QByteArray strip = QByteArray::fromHex(
                "36cdb36cdb36cdb36cdbffff492492492492ffffd24924924924bffff492492492492fff"
                "fd24924924924bffffa492492492497ffffa492492492497ffffa492492492497ffff149"
                "2492492497fffd24924924924bffff492492492492ffffd24924924924bffff492492492"
                "492ffffe924924924925ffffe924924924925ffffe924924924925ffffc524924924925f"
                "fff492492492492ffffd24924924924bffff492492492492ffffd24924924924bffffa49"
                "2492492497ffffa492492492497ffffa492492492497ffff001001");
            // The size tags give 64 × 48 at one bit per sample, and 48 rows per strip put the
            // whole page in one strip.
            page = write("fine.tif", tiffFile({{256, 64}, {257, 48}, {258, 1}, {259, 4}, {262, 0},
                                               {277, 1}, {278, 48}},
                                              {strip}));
        } else {
            QImage grey(203, 157, QImage::Format_Grayscale8);
            for (int y = 0; y < grey.height(); ++y)
                for (int x = 0; x < grey.width(); ++x)
                    grey.scanLine(y)[x] = uchar((x * 3 + y * 5) % 7 < 3 ? 0 : 255);
            const QImage mono = grey.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
            page = save("fine.png", mono, "PNG");
        }
        const QSize logical(90, 70);
        const QRect exposed(2, 2, 60, 40);
        constexpr int scroll = 4;
        // Device pixels for a logical length. At 1.5, the 90 × 70 window becomes 135 × 105, the
        // exposed rectangle becomes 3, 3, 90, 60, and scroll 4 becomes 6.
        const auto scaled = [ratio](int n) { return int(std::lround(n * ratio)); };

        ImagingControl control;
        control.setControlSize(logical);
        control.setFileName(page);
        QCOMPARE(control.BitsPerPixel(), 1);
        control.setZoomFactor(zoom);
        control.setScrollX(scroll);
        control.setScrollY(scroll);
        QImage painted(scaled(logical.width()), scaled(logical.height()), QImage::Format_RGB32);
        painted.setDevicePixelRatio(ratio);
        painted.fill(Qt::red);
        {
            QPainter painter(&painted);
            control.paint(painter, exposed);
        }

        // The reference is the same page painted at ratio 1, in a window, zoom, scroll and exposed
        // area that are each ratio times larger.
        ImagingControl denser;
        denser.setControlSize(QSize(scaled(logical.width()), scaled(logical.height())));
        denser.setFileName(page);
        denser.setZoomFactor(float(zoom * ratio));
        denser.setScrollX(scaled(scroll));
        denser.setScrollY(scaled(scroll));
        QImage expected(painted.size(), QImage::Format_RGB32);
        expected.fill(Qt::red);
        {
            QPainter painter(&expected);
            denser.paint(painter, QRect(scaled(exposed.x()), scaled(exposed.y()),
                                        scaled(exposed.width()), scaled(exposed.height())));
        }
        // With the ratio back to 1, the painting is compared pixel for pixel against the denser
        // one.
        painted.setDevicePixelRatio(1.0);
        QCOMPARE(painted, expected);
    }

    // A page stored in many strips, as scanners write them.
    void multiStripTiff()
    {
        if (!QImageReader::supportedImageFormats().contains("tiff"))
            QSKIP("Qt's TIFF plugin is not installed");
        const int width = 7, height = 10, rowsPerStrip = 3;
        QImage grey(width, height, QImage::Format_Grayscale8);
        QList<QByteArray> strips;
        for (int y = 0; y < height; ++y) {
            // A new strip starts every third row, giving strips of 3, 3, 3 and 1 rows.
            if (y % rowsPerStrip == 0)
                strips.append(QByteArray());
            for (int x = 0; x < width; ++x) {
                // x × 30 + y × 2 is at most 6 × 30 + 9 × 2 = 198, so every value fits in a byte.
                grey.scanLine(y)[x] = uchar(x * 30 + y * 2);
                strips.last().append(char(x * 30 + y * 2));
            }
        }
        const QByteArray tiff = tiffFile({{256, width}, {257, height}, {258, 8}, {259, 1},
                                          {262, 1}, {277, 1}, {278, rowsPerStrip}},
                                         strips);
        QCOMPARE(tiffStripCount(tiff), 4);
        ImagingControl control;
        control.setFileName(write("strips.tif", tiff));
        QCOMPARE(control.LoadError(), 0);
        QCOMPARE(control.BitsPerPixel(), 8);
        // The page is converted first, since the control may hold the grey page in another format.
        QCOMPARE(control.image().convertToFormat(QImage::Format_Grayscale8), grey);
    }

    // A 600 dpi A4 grey page, which Qt's reader refuses under its default
    // memory limit.
    void fullSizePageOpens()
    {
        if (!QImageReader::supportedImageFormats().contains("tiff"))
            QSKIP("Qt's TIFF plugin is not installed");
        const int width = 4960, height = 7016, rowsPerStrip = 512;
        QList<QByteArray> strips;
        // 7016 rows at 512 per strip give 14 strips: 13 full ones and a last one of 360 rows.
        for (int y = 0; y < height; y += rowsPerStrip)
            strips << QByteArray(qsizetype(width) * std::min(rowsPerStrip, height - y), char(200));
        // The one 7 marks the very first byte, while the far corner checks that the last strip was
        // read.
        strips.first()[0] = char(7);
        ImagingControl control;
        control.setFileName(write("a4.tif", tiffFile({{256, width}, {257, height}, {258, 8},
                                                      {259, 1}, {262, 1}, {277, 1},
                                                      {278, rowsPerStrip}},
                                                     strips)));
        QCOMPARE(control.LoadError(), 0);
        QCOMPARE(control.ImageWidth(), width);
        QCOMPARE(control.ImageHeight(), height);
        // Both ends of the page must come through: the first pixel of the first strip and the last
        // pixel of the last strip.
        QCOMPARE(qGray(control.image().pixel(0, 0)), 7);
        QCOMPARE(qGray(control.image().pixel(width - 1, height - 1)), 200);
    }

    // Pages written compressed by Qt's own TIFF writer read back.
    void tiffRoundTrips()
    {
        if (!QImageWriter::supportedImageFormats().contains("tiff"))
            QSKIP("Qt's TIFF plugin is not installed");
        QImage grey(300, 400, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar((x * 7 + y * 3) % 256);
        ImagingControl control;
        control.setFileName(save("grey.tif", grey, "tiff", 1));
        QCOMPARE(control.LoadError(), 0);
        QCOMPARE(control.BitsPerPixel(), 8);
        QCOMPARE(control.image().convertToFormat(QImage::Format_Grayscale8), grey);

        // Eleven-pixel rows leave spare bits in each row's second byte, as a real 1-bit TIFF
        // would.
        const QImage bw = monoFrom("#..#.#..#.#|.#.#..#.#..|...........");
        control.setFileName(save("bw.tif", bw, "tiff", 1));
        QCOMPARE(control.LoadError(), 0);
        QCOMPARE(control.BitsPerPixel(), 1);
        QCOMPARE(rowsOf(control.image()), rowsOf(bw));
    }

    // A fax-coded (Group 4) black-and-white page, coded by hand: an 8 x 2
    // page with ink in columns 2 and 3 of both rows.
    void groupFourTiff()
    {
        if (!QImageReader::supportedImageFormats().contains("tiff"))
            QSKIP("Qt's TIFF plugin is not installed");
        // Row 0: horizontal mode, 2 paper, 2 ink, then V0 to the end.
        // Row 1: three V0 codes, the same as row 0. Then the end of page.
        const QByteArray strip = bitsToBytes(QStringLiteral("001" "0111" "11" "1" "111"
                                                            "000000000001" "000000000001"));
        // 8 × 2 at one bit per sample, with both rows in a single strip.
        const QByteArray tiff = tiffFile({{256, 8}, {257, 2}, {258, 1}, {259, 4}, {262, 0},
                                          {277, 1}, {278, 2}},
                                         {strip});
        ImagingControl control;
        control.setFileName(write("g4.tif", tiff));
        QCOMPARE(control.LoadError(), 0);
        QCOMPARE(control.BitsPerPixel(), 1);
        // Ink must come out in columns 2 and 3 of each row, not swapped with paper.
        QCOMPARE(rowsOf(control.image()), QStringLiteral("..##....|..##...."));
    }
};

PELKAR_TEST(tst_Imaging)
#include "tst_Imaging.moc"
