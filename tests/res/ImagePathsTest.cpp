/*
 * Checks every picture path that the images functions hand out. Each must name an SVG that exists,
 * report its nominal default size, render as more than one flat colour at one and two times that
 * size, and load as an icon. allPictures pairs each path with the size it must have, and
 * initResources runs once before the suite. Other tests check that paths are distinct, that head
 * pictures differ, that numbers outside a set give an empty path, and which tree icon each forum
 * group picks.
 */
#include "res/ImagePaths.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Picture {
    QString path;
    QSize size;
};

std::vector<Picture> allPictures() {
    std::vector<Picture> pictures;
    // Numbered sets run from 1 to their count. The register banner uses the login banner's size.
    for (int n = 1; n <= images::kHeadImageCount; ++n)
        pictures.push_back({images::headImage(n), images::kHeadImageSize});
    for (int n = 1; n <= images::kLevelImageCount; ++n)
        pictures.push_back({images::levelImage(n), images::kLevelImageSize});
    pictures.push_back({images::loginBanner(), images::kLoginBannerSize});
    pictures.push_back({images::registerBanner(), images::kLoginBannerSize});
    pictures.push_back({images::updateBanner(), images::kUpdateBannerSize});
    pictures.push_back({images::programIcon(), images::kProgramIconSize});
    for (const QString& path :
         {images::saveThreadImage(),    images::saveChatImage(),    images::printThreadImage(),
          images::exitImage(),          images::askImage(),         images::answerImage(),
          images::awardPointsImage(),   images::getPointsImage(),   images::searchThreadImage(),
          images::sendChatImage(),      images::myQuestionsImage(), images::threadsJoinedImage(),
          images::threadsScoredImage(), images::userInfoImage(),    images::netSettingImage(),
          images::freshImage(),         images::emailImage(),       images::homeImage(),
          images::helpImage(),          images::downloadImage()})
        pictures.push_back({path, images::kToolbarImageSize});
    for (const QString& path :
         {images::columnImage(), images::columnSelectedImage(), images::operatingSystemsImage(),
          images::applicationSoftwareImage(), images::pcHardwareImage(),
          images::nonPcHardwareImage(), images::singleGameImage(), images::multipleGameImage(),
          images::languageDatabaseImage(), images::webGraphicDesignImage()})
        pictures.push_back({path, images::kTreeIconSize});
    return pictures;
}

QImage render(const QString& path, QSize size) {
    // The image is filled with transparent first, so any pixel the drawing leaves untouched has a
    // known value. The renderer draws across the painter's whole image, scaling to the size asked
    // for.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Compares every pixel with the top-left one, so a blank or single-colour render answers false.
bool hasSeveralColours(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

class ImagePathsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { images::initResources(); }
};

TEST_F(ImagePathsTest, every_picture_is_a_drawing_of_its_nominal_size) {
    for (const Picture& picture : allPictures()) {
        SCOPED_TRACE(picture.path.toStdString());
        ASSERT_TRUE(QFile::exists(picture.path));
        QSvgRenderer renderer(picture.path);
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.defaultSize(), picture.size);
        for (int scale : {1, 2})
            EXPECT_TRUE(hasSeveralColours(render(picture.path, picture.size * scale)));
        // QIcon must build a non-null pixmap at the nominal size.
        EXPECT_FALSE(QIcon(picture.path).pixmap(picture.size).isNull());
    }
}

TEST_F(ImagePathsTest, every_picture_has_its_own_path) {
    const std::vector<Picture> pictures = allPictures();
    QSet<QString> paths;
    for (const Picture& picture : pictures)
        paths.insert(picture.path);
    // A repeated path would make the set smaller than the vector.
    EXPECT_EQ(paths.size(), qsizetype(pictures.size()));
}

TEST_F(ImagePathsTest, head_images_look_different_from_each_other) {
    std::vector<QImage> heads;
    for (int n = 1; n <= images::kHeadImageCount; ++n)
        heads.push_back(render(images::headImage(n), images::kHeadImageSize));
    // Compares each pair once, so n heads give n(n-1)/2 checks; QImage equality compares pixels.
    for (std::size_t i = 0; i < heads.size(); ++i)
        for (std::size_t j = i + 1; j < heads.size(); ++j)
            EXPECT_NE(heads[i], heads[j]) << "heads " << i + 1 << " and " << j + 1;
}

// 0 and count+1 fall outside each numbered set. Forum groups accept groups 1 to 4 and items 1 to
// 2, and the next test maps all eight of them.
TEST_F(ImagePathsTest, numbers_outside_a_set_have_no_picture) {
    EXPECT_TRUE(images::headImage(0).isEmpty());
    EXPECT_TRUE(images::headImage(images::kHeadImageCount + 1).isEmpty());
    EXPECT_TRUE(images::levelImage(0).isEmpty());
    EXPECT_TRUE(images::levelImage(images::kLevelImageCount + 1).isEmpty());
    EXPECT_TRUE(images::forumGroupImage(0, 1).isEmpty());
    EXPECT_TRUE(images::forumGroupImage(5, 1).isEmpty());
    EXPECT_TRUE(images::forumGroupImage(1, 0).isEmpty());
    EXPECT_TRUE(images::forumGroupImage(1, 3).isEmpty());
}

TEST_F(ImagePathsTest, forum_groups_map_to_their_tree_icons) {
    EXPECT_EQ(images::forumGroupImage(1, 1), images::operatingSystemsImage());
    EXPECT_EQ(images::forumGroupImage(1, 2), images::applicationSoftwareImage());
    EXPECT_EQ(images::forumGroupImage(2, 1), images::pcHardwareImage());
    EXPECT_EQ(images::forumGroupImage(2, 2), images::nonPcHardwareImage());
    EXPECT_EQ(images::forumGroupImage(3, 1), images::singleGameImage());
    EXPECT_EQ(images::forumGroupImage(3, 2), images::multipleGameImage());
    EXPECT_EQ(images::forumGroupImage(4, 1), images::languageDatabaseImage());
    EXPECT_EQ(images::forumGroupImage(4, 2), images::webGraphicDesignImage());
}

} // namespace
