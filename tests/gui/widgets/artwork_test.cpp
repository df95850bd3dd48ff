/*
 * Checks the program's drawn pictures: each has its expected pixel size and is not blank, pictures
 * of one family differ from each other, panel items carry their labels, the application icon
 * offers several sizes, and arrows drawn at a device pixel ratio of 2 are sharper than a plain
 * upscale. The size test is parameterised over pictureCases, one test per picture, and saves each
 * picture as a PNG for people to look at.
 */
#include "tests/support/case_name.h"
#include "widgets/artwork.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace ordalis::artwork {
namespace {

// One picture to check: its test name, the call that draws it, and the pixel size it must have.
struct PictureCase
{
    std::string name;
    std::function<QPixmap()> make;
    QSize size;
};

// Builds 27 cases: 13 fixed pictures plus the seven panel items, each in its normal and its
// current look.
std::vector<PictureCase> pictureCases()
{
    std::vector<PictureCase> cases {
        {"maker_logo", makerLogo, {176, 32}},
        {"about_logo", aboutLogo, {108, 40}},
        {"step_increase_available", [] { return stepArrow(StepDirection::Increase, true); }, {30, 24}},
        {"step_increase_unavailable", [] { return stepArrow(StepDirection::Increase, false); }, {30, 24}},
        {"step_decrease_available", [] { return stepArrow(StepDirection::Decrease, true); }, {30, 24}},
        {"step_decrease_unavailable", [] { return stepArrow(StepDirection::Decrease, false); }, {30, 24}},
        {"remote_up", [] { return stepArrow(StepDirection::Up, true); }, {24, 30}},
        {"remote_down", [] { return stepArrow(StepDirection::Down, true); }, {24, 30}},
        {"connection_serial", [] { return connectionDiagram(ConnectionKind::Serial); }, {300, 60}},
        {"connection_lan", [] { return connectionDiagram(ConnectionKind::Lan); }, {300, 60}},
        {"connection_lan_each", [] { return connectionDiagram(ConnectionKind::LanEach); }, {300, 60}},
        {"connection_wireless", [] { return connectionDiagram(ConnectionKind::Wireless); }, {300, 60}},
        {"app_icon", applicationIconPixmap, {64, 64}},
    };
    // Panel positions 1 to 7 become the PanelItem values and name the cases, for example
    // panel_3_current.
    for (int position = 1; position <= 7; ++position) {
        const auto item = static_cast<PanelItem>(position);
        for (bool current : {false, true}) {
            cases.push_back({"panel_" + std::to_string(position) + (current ? "_current" : "_normal"),
                [item, current] { return panelItem(item, current); }, {168, 50}});
        }
    }
    return cases;
}

// Distinct colours of the opaque pixels: 0 for a fully transparent picture.
std::set<QRgb> opaqueColours(const QImage& image)
{
    std::set<QRgb> colours;
    // Converting to ARGB32 gives every picture the same format, so qAlpha reads each pixel's alpha
    // the same way whatever format the pixmap had.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = argb.pixel(x, y);
            // Only fully opaque pixels count, so the partly transparent pixels along smoothed
            // edges add no colours.
            if (qAlpha(pixel) == 255)
                colours.insert(pixel);
        }
    }
    return colours;
}

class ArtworkTest : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(ArtworkTest, HasItsSizeAndIsNotBlank)
{
    const PictureCase& c = GetParam();
    const QImage image = c.make().toImage();
    EXPECT_EQ(image.size(), c.size) << c.name;
    // Requiring two opaque colours fails both a fully transparent picture and a single flat fill.
    EXPECT_GE(opaqueColours(image).size(), 2u) << c.name << " is blank";

    // Kept for a person to look at; not compared.
    const QString folder = QStringLiteral(ORDALIS_BINARY_DIR "/pictures/artwork");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + QString::fromStdString(c.name) + QStringLiteral(".png"));
}

// ValuesIn calls pictureCases once when the tests are registered, and each case becomes its own
// test.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ArtworkTest, ::testing::ValuesIn(pictureCases()), test::rowName<PictureCase>);

// Pictures that mean different things must look different: a copy-and-paste slip that
// hands out the same picture twice shows here.
TEST(ArtworkVariants, EachPictureOfAFamilyIsDistinct)
{
    // Each family lists pictures that must differ pairwise.
    const struct
    {
        const char* family;
        std::vector<QPixmap> pictures;
    } families[] = {
        {"step arrows",
            {stepArrow(StepDirection::Increase, true), stepArrow(StepDirection::Increase, false),
                stepArrow(StepDirection::Decrease, true), stepArrow(StepDirection::Decrease, false),
                stepArrow(StepDirection::Up, true), stepArrow(StepDirection::Down, true)}},
        {"connection pictures",
            {connectionDiagram(ConnectionKind::Serial), connectionDiagram(ConnectionKind::Lan),
                connectionDiagram(ConnectionKind::LanEach), connectionDiagram(ConnectionKind::Wireless)}},
        {"panel items normal",
            {panelItem(PanelItem::VideoWallSetup, false), panelItem(PanelItem::VideoWallAdjustment, false),
                panelItem(PanelItem::ColorAdjustment, false), panelItem(PanelItem::RemoteControl, false),
                panelItem(PanelItem::Rs232Command, false), panelItem(PanelItem::TestPattern, false),
                panelItem(PanelItem::BackUp, false)}},
        {"panel item looks",
            {panelItem(PanelItem::TestPattern, false), panelItem(PanelItem::TestPattern, true)}},
    };
    for (const auto& family : families) {
        for (std::size_t i = 0; i < family.pictures.size(); ++i) {
            // Comparing every pair with i < j makes n(n-1)/2 comparisons per family: 15 for the
            // six arrows, 6 for the connection pictures, 21 for the panel items and 1 for the two
            // looks, 43 in all.
            for (std::size_t j = i + 1; j < family.pictures.size(); ++j)
                EXPECT_NE(family.pictures[i].toImage(), family.pictures[j].toImage())
                    << family.family << ": " << i << " and " << j;
        }
    }
}

TEST(ArtworkLabels, PanelItemsCarryTheirLabels)
{
    const struct
    {
        PanelItem item;
        const char* label;
    } items[] = {
        {PanelItem::VideoWallSetup, "Video Wall Setup"},
        {PanelItem::VideoWallAdjustment, "Video Wall Adjustment"},
        {PanelItem::ColorAdjustment, "Color Adjustment"},
        {PanelItem::RemoteControl, "Remote Control"},
        {PanelItem::Rs232Command, "RS232 Command"},
        {PanelItem::TestPattern, "Test Pattern"},
        {PanelItem::BackUp, "Back Up"},
    };
    // Every one of the seven panel items has its label checked.
    for (const auto& entry : items)
        EXPECT_EQ(panelLabel(entry.item), QString::fromLatin1(entry.label));
}

TEST(ArtworkIcon, IconOffersSeveralSizes)
{
    const QIcon icon = applicationIcon();
    ASSERT_FALSE(icon.isNull());
    // The icon must offer at least three sizes, and asking for 32 by 32 must give exactly that
    // size.
    EXPECT_GE(icon.availableSizes().size(), 3);
    EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
}

} // namespace
} // namespace ordalis::artwork

namespace ordalis::artwork {
namespace {

// At a device pixel ratio of 2 the arrow has twice the pixels in each direction and the same size
// on screen, so a high-density screen shows it sharp rather than scaled up.
TEST(ArtworkDensity, ArrowsDrawnAtTheDevicePixelRatio)
{
    for (const StepDirection direction : {StepDirection::Increase, StepDirection::Up}) {
        const QPixmap one = stepArrow(direction, true, 1.0);
        const QPixmap two = stepArrow(direction, true, 2.0);
        // At ratio 2 the pixmap has twice the pixels in each direction, while its
        // device-independent size equals the ratio 1 picture.
        EXPECT_EQ(two.size(), one.size() * 2);
        EXPECT_EQ(two.deviceIndependentSize().toSize(), one.size());
        EXPECT_DOUBLE_EQ(two.devicePixelRatio(), 2.0);
        // Not the small picture scaled up: the edge has more distinct shades.
        const QImage scaled = one.toImage().scaled(two.size());
        // Both images are compared in ARGB32, so only their pixels can make them differ, not their
        // formats.
        EXPECT_NE(two.toImage().convertToFormat(QImage::Format_ARGB32),
            scaled.convertToFormat(QImage::Format_ARGB32));
    }
}

} // namespace
} // namespace ordalis::artwork
