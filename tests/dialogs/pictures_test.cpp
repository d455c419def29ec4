/*
 * Checks pictures::EncodeGif by decoding its output with Qt's GIF reader and comparing every pixel
 * with its palette colour, and checks that unusable images throw std::invalid_argument. The
 * shipped-picture tests run pictures::WriteAllPictures twice into fresh directories and require
 * the same bytes as the files committed under resources/Data. They also check that each map in
 * MapList.txt is in MapInfo.txt and has its own 256 by 256 preview, and that all 38 job pictures
 * load at the job picture size.
 */
#include "pictures.h"
#include "gif_writer.h"

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <random>

namespace velkor {
namespace {

using pictures::IndexedImage;
using pictures::Rgb;

const QString kShippedData = QStringLiteral(VELKOR_SOURCE_DIR "/resources/Data/");

// A decode failure gives a null QImage, which ExpectSamePixels rejects before looking at any
// pixel.
QImage Decode(const std::vector<std::uint8_t>& bytes) {
    return QImage::fromData(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())), "GIF");
}

// Every pixel of the decoded picture has its palette colour.
void ExpectSamePixels(const IndexedImage& image, const QImage& decoded) {
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.width(), image.width);
    ASSERT_EQ(decoded.height(), image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const Rgb want = image.palette[image.pixels[static_cast<size_t>(y * image.width + x)]];
            const QRgb got = decoded.pixel(x, y);
            // Only red, green and blue are compared; FAIL returns from the function, so just the
            // first wrong pixel is reported.
            if (qRed(got) != want.r || qGreen(got) != want.g || qBlue(got) != want.b) {
                FAIL() << "pixel " << x << "," << y << " of " << image.width << "x" << image.height;
            }
        }
}

// Colour i is (i*37 mod 256, 255-i, i*91 mod 256), so green alone keeps up to 256 colours distinct
// and a wrong index shows as a wrong colour; kind 0 is all index 0, and kind 2 with 4 colours
// gives pixels 0 to 6 index 0, 7 to 13 index 1, and so on.
IndexedImage Picture(int width, int height, int colours, int kind, unsigned seed) {
    IndexedImage image{width, height, {}, {}};
    for (int i = 0; i < colours; ++i)
        image.palette.push_back({static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>((i * 91) & 255)});
    std::mt19937 random(seed);
    for (int i = 0; i < width * height; ++i) {
        int index = 0;
        if (kind == 1) index = static_cast<int>(random() % static_cast<unsigned>(colours)); // noise: many resets
        if (kind == 2) index = (i / 7) % colours;                                           // runs
        image.pixels.push_back(static_cast<std::uint8_t>(index));
    }
    return image;
}

TEST(GifWriter, QtReadsBackEveryPixel) {
    struct Case {
        int width, height, colours, kind;
    };
    // Sizes run from 1 by 1 to 512 by 512, odd ones such as 97 by 101 included, with 1 to 256
    // colours; each case takes the next seed, so every run builds the same pictures.
    const Case cases[] = {{1, 1, 1, 0},      {1, 1, 2, 1},     {3, 7, 3, 1},     {16, 16, 4, 2},    {300, 200, 256, 1},
                          {256, 256, 16, 1}, {256, 256, 2, 0}, {640, 3, 128, 2}, {97, 101, 256, 2}, {512, 512, 200, 1}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " colours " << c.colours << " kind " << c.kind);
        const IndexedImage image = Picture(c.width, c.height, c.colours, c.kind, seed++);
        ExpectSamePixels(image, Decode(pictures::EncodeGif(image)));
    }
}

TEST(GifWriter, RefusesWhatItCannotWrite) {
    IndexedImage image = Picture(2, 2, 2, 0, 1);
    // Three refusals: an index past a 2-colour palette, one pixel fewer than width times height,
    // and a default IndexedImage.
    image.pixels[3] = 2; // outside the palette
    EXPECT_THROW(pictures::EncodeGif(image), std::invalid_argument);
    image = Picture(2, 2, 2, 0, 1);
    image.pixels.pop_back();
    EXPECT_THROW(pictures::EncodeGif(image), std::invalid_argument);
    EXPECT_THROW(pictures::EncodeGif(IndexedImage{}), std::invalid_argument);
}

QByteArray Bytes(const QString& path) { return test::ReadFile(path); }

TEST(ShippedPictures, GeneratorGivesTheCommittedBytesEveryTime) {
    const QString first = test::NewDirectory("pictures-a"), second = test::NewDirectory("pictures-b");
    // 54 is 16 map previews plus 38 job pictures; both folders must list the same file names as
    // the committed data, and the compared count must reach 54 too.
    EXPECT_EQ(pictures::WriteAllPictures(first.toStdString()), 16 + 38);
    EXPECT_EQ(pictures::WriteAllPictures(second.toStdString()), 16 + 38);
    int compared = 0;
    for (const QString& folder : {QStringLiteral("Maps"), QStringLiteral("Classes/Images")}) {
        const QStringList files = QDir(first + "/" + folder).entryList(QDir::Files);
        EXPECT_EQ(QDir(kShippedData + folder).entryList(QDir::Files), files) << folder.toStdString();
        for (const QString& file : files) {
            const QByteArray made = Bytes(first + "/" + folder + "/" + file);
            EXPECT_EQ(made, Bytes(second + "/" + folder + "/" + file)) << file.toStdString();
            EXPECT_EQ(made, Bytes(kShippedData + folder + "/" + file))
                << file.toStdString() << " differs from the generator: run velkor_pictures resources/Data";
            ++compared;
        }
    }
    EXPECT_EQ(compared, 54);
}

TEST(ShippedPictures, EveryListedMapIsInTheTableAndHasItsOwnPreview) {
    const QByteArray list = Bytes(kShippedData + "MapList.txt");
    ASSERT_FALSE(list.isEmpty());
    // Every line of MapList.txt, the last included, must end with CRLF and never a bare LF.
    EXPECT_TRUE(list.endsWith("\r\n"));
    EXPECT_EQ(list.count("\n"), list.count("\r\n"));
    const QList<QByteArray> names = list.trimmed().split('\n');
    EXPECT_EQ(names.size(), 16);
    QSet<QByteArray> tableNames;
    for (const QByteArray& line : Bytes(kShippedData + "MapInfo.txt").split('\n'))
        if (!line.trimmed().isEmpty()) tableNames.insert(line.split('\t').first());
    QSet<QByteArray> previews;
    std::vector<std::string> generatorList;
    for (QByteArray name : names) {
        name = name.trimmed();
        generatorList.push_back(name.toStdString());
        EXPECT_TRUE(tableNames.contains(name)) << name.toStdString();
        ASSERT_TRUE(name.endsWith(".gat"));
        // A preview's name is the map name less its 4-character .gat ending, plus .gif, under
        // Maps.
        const QString preview = kShippedData + "Maps/" + QString::fromLatin1(name.chopped(4)) + ".gif";
        const QImage image(preview);
        ASSERT_FALSE(image.isNull()) << preview.toStdString();
        EXPECT_EQ(image.size(), QSize(256, 256));
        previews.insert(Bytes(preview));
    }
    EXPECT_EQ(previews.size(), 16); // no two maps look alike
    // The generator's own map list must equal the file's names in the same order.
    EXPECT_EQ(generatorList, pictures::ListedMaps());
}

TEST(ShippedPictures, AllJobPicturesRead) {
    QSet<QByteArray> distinct;
    for (int job = 0; job <= 18; ++job)
        for (const char* gender : {"M", "F"}) {
            const QString file =
                kShippedData + QStringLiteral("Classes/Images/%1%2.gif").arg(job, 2, 10, QChar(u'0')).arg(gender);
            const QImage image(file);
            EXPECT_FALSE(image.isNull()) << file.toStdString();
            EXPECT_EQ(image.size(), QSize(pictures::kJobPictureWidth, pictures::kJobPictureHeight));
            distinct.insert(Bytes(file));
        }
    EXPECT_EQ(distinct.size(), 38);
}

} // namespace
} // namespace velkor
