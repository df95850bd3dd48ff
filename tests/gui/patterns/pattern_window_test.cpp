#include "patterns/test_pattern_window.h"

#include <QTest>

#include <gmock/gmock.h>

namespace ordalis {
namespace {

TEST(VirtualDesktop, CoversEveryScreen)
{
    const struct
    {
        QList<QRect> screens;
        QRect desktop;
    } rows[] = {
        {{QRect(0, 0, 1920, 1080)}, QRect(0, 0, 1920, 1080)},
        // A 4K screen left of the main one, its top higher: the desktop starts at its origin.
        {{QRect(0, 0, 1920, 1080), QRect(-3840, -200, 3840, 2160)}, QRect(-3840, -200, 5760, 2160)},
        {{QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800)}, QRect(0, 0, 2560, 800)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(virtualDesktop(row.screens), row.desktop);
}

std::vector<QString> labelTexts(const CTestPatternCtrl2& control)
{
    std::vector<QString> texts;
    for (const PatternLabel& label : control.labels())
        texts.push_back(label.text);
    return texts;
}

class PatternWindowTest : public testing::Test
{
protected:
    // Shows the window and lets it paint.
    void showAndPaint(CTestPatternDlg& window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        repaint(window);
    }
    static void repaint(CTestPatternDlg& window) { window.control()->repaint(); }
    static void release(CTestPatternDlg& window, Qt::MouseButton button)
    {
        QTest::mouseRelease(&window, button, {}, QPoint(10, 10));
    }
};

// The click after SMPTE Bar shows Black, the one after that 25% Gray.
TEST_F(PatternWindowTest, LeftClicksStepThroughThePatterns)
{
    CTestPatternDlg window(11);
    showAndPaint(window);
    EXPECT_EQ(window.geometry(), virtualDesktop({window.screen()->geometry()}));
    EXPECT_EQ(window.control()->geometry(), window.rect());
    EXPECT_TRUE(labelTexts(*window.control()).empty());

    release(window, Qt::LeftButton);
    repaint(window);
    EXPECT_EQ(window.pattern(), 0);
    EXPECT_THAT(labelTexts(*window.control()), testing::ElementsAre(QStringLiteral("Black")));

    release(window, Qt::LeftButton);
    repaint(window);
    EXPECT_EQ(window.pattern(), 1);
    EXPECT_THAT(labelTexts(*window.control()), testing::ElementsAre(QStringLiteral("25% Gray")));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(PatternWindowTest, RightClickAndEscapeClose)
{
    for (const bool escape : {false, true}) {
        CTestPatternDlg window(5);
        showAndPaint(window);
        if (escape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            release(window, Qt::RightButton);
        EXPECT_FALSE(window.isVisible()) << escape;
        EXPECT_EQ(window.result(), QDialog::Rejected) << escape;
        EXPECT_EQ(window.pattern(), 5) << escape;
    }
}

// A number that is no pattern is drawn as Black and counts on from there.
TEST_F(PatternWindowTest, OtherNumbersAreBlack)
{
    for (const int number : {-1, 12, 1000}) {
        CTestPatternDlg window(number);
        showAndPaint(window);
        EXPECT_EQ(window.pattern(), 0) << number;
        EXPECT_THAT(labelTexts(*window.control()), testing::ElementsAre(QStringLiteral("Black"))) << number;
    }
}

// The picture is drawn in device pixels: at a scale of 2 a 100 x 50 control gets 200 x 100.
TEST_F(PatternWindowTest, DrawsInDevicePixels)
{
    CTestPatternDlg window(8);
    showAndPaint(window);
    const qreal ratio = window.devicePixelRatioF();
    const QImage shown = window.control()->grab().toImage();
    EXPECT_EQ(shown.size(), (window.control()->size() * ratio));
    // The crosshatch's border: the top-left pixel is white, the one inside it black.
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, 0x000000u);
}

} // namespace
} // namespace ordalis
