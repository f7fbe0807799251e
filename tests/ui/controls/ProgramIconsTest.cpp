/*
 * Checks the built-in icon table. Each listed id has a picture of its stated size that renders
 * sharply at double resolution. Ids outside the table give a null icon and an empty size, and
 * icons for opposite states look different. The banner control stretches its picture over the
 * whole widget.
 */
#include <gtest/gtest.h>

#include <QPixmap>

#include "ControlTestSupport.h"
#include "resources/icons/ProgramIcons.h"
#include "ui/controls/CXIcon.h"

namespace {

// Share of the pixels of an image that something was drawn on.
double Coverage(const QImage& image)
{
    // Counts pixels with any alpha, so the ratio is the share of the image that is not fully
    // transparent.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return static_cast<double>(drawn) / (image.width() * image.height());
}

TEST(ProgramIcons, EveryIdHasAPictureOfItsSize)
{
    struct Case
    {
        int id;
        QSize size;
    };
    const Case cases[] = {
        {128, {32, 32}}, {129, {913, 42}}, {130, {24, 24}}, {131, {24, 24}}, {132, {24, 24}},
        {133, {24, 24}}, {134, {24, 24}},  {135, {24, 24}}, {139, {24, 24}}, {140, {24, 24}},
        {141, {24, 24}}, {144, {24, 24}},  {147, {40, 40}}, {148, {40, 40}}, {149, {40, 40}},
        {150, {40, 40}}, {151, {50, 40}},  {152, {50, 40}}, {153, {24, 24}}, {154, {24, 24}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramIconSize(c.id), c.size) << c.id;
        const QIcon icon = ProgramIcon(c.id);
        ASSERT_FALSE(icon.isNull()) << c.id;
        // The first available size is the icon's natural size and must agree with ProgramIconSize.
        EXPECT_EQ(icon.availableSizes().value(0), c.size) << c.id;
        // Drawn for a device pixel ratio of 2 it is rendered at twice the pixels, not scaled up.
        const QImage sharp = icon.pixmap(c.size * 2, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(sharp.size(), c.size * 2) << c.id;
        EXPECT_GT(Coverage(sharp), 0.08) << c.id;
    }
}

TEST(ProgramIcons, IdsWithoutAPictureGiveNothing)
{
    for (const int id : {0, 127, 136, 137, 142, 145, 155, -1}) {
        EXPECT_TRUE(ProgramIcon(id).isNull()) << id;
        EXPECT_TRUE(ProgramIconSize(id).isEmpty()) << id;
    }
}

TEST(ProgramIcons, PicturesDifferWhereTheStateDiffers)
{
    const QSize size(40, 40);
    const auto render = [&](int id) { return ProgramIcon(id).pixmap(size, 1.0).toImage(); };
    EXPECT_NE(render(ICON_RELAY_OFF), render(ICON_RELAY_ON));
    EXPECT_NE(render(ICON_STEP_FALLING), render(ICON_STEP_RISING));
    EXPECT_NE(render(ICON_BELOW_THRESHOLD), render(ICON_ABOVE_THRESHOLD));
    EXPECT_NE(render(ICON_CONNECT), render(ICON_DISCONNECT));
}

TEST(CXIconPaint, BannerIsStretchedOverTheWholeArea)
{
    CXIcon banner;
    const QColor magenta(255, 0, 255);
    banner.fillColor = magenta;
    banner.resize(456, 21);
    ShowAndSettle(banner);
    EXPECT_GE(PaintsDuring(banner, [&] { banner.LoadBannerIcon(); }), 1);
    // 913 × 42 is the size listed for id 129.
    EXPECT_EQ(banner.iconWidth, 913);
    EXPECT_EQ(banner.iconHeight, 42);
    const QImage image = Grab(banner);
    // No magenta anywhere in the 456 × 21 widget means the picture covered the whole fill, though
    // its size and shape differ from the widget's.
    EXPECT_TRUE(InkBounds(image, image.rect(), magenta).isEmpty());
    // Without an image only the fill shows.
    CXIcon empty;
    empty.fillColor = magenta;
    empty.resize(40, 10);
    // With no image loaded, the fill colour covers the whole rect.
    EXPECT_EQ(InkBounds(Grab(empty), empty.rect(), magenta), empty.rect());
}

}  // namespace
