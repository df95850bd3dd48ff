#include "patterns/test_pattern_window.h"

#include <QGuiApplication>
#include <QScreen>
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

QRect screensUnited()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    return virtualDesktop(screens);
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
    EXPECT_EQ(window.geometry(), screensUnited());
    EXPECT_EQ(window.control()->geometry(), window.rect());
    EXPECT_TRUE(labelTexts(*window.control()).empty());
    EXPECT_EQ(window.control()->accessibleDescription(), "SMPTE Bar");

    release(window, Qt::LeftButton);
    repaint(window);
    EXPECT_EQ(window.pattern(), 0);
    EXPECT_THAT(labelTexts(*window.control()), testing::ElementsAre(QStringLiteral("Black")));

    release(window, Qt::LeftButton);
    repaint(window);
    EXPECT_EQ(window.pattern(), 1);
    EXPECT_THAT(labelTexts(*window.control()), testing::ElementsAre(QStringLiteral("25% Gray")));
    EXPECT_EQ(window.control()->accessibleDescription(), "25% Gray");
    EXPECT_TRUE(window.isVisible());
}

// Without a mouse: Space and Enter step on as a left click does; other keys do nothing.
TEST_F(PatternWindowTest, KeysStepThroughThePatterns)
{
    CTestPatternDlg window(10);
    showAndPaint(window);
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int pattern;
    } presses[] = {
        {Qt::Key_Space, {}, 11},
        {Qt::Key_Return, {}, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_A, {}, 1},
        {Qt::Key_Tab, {}, 1},
        {Qt::Key_Space, Qt::ControlModifier, 1},
    };
    for (const auto& p : presses) {
        QTest::keyClick(&window, p.key, p.modifiers);
        EXPECT_EQ(window.pattern(), p.pattern) << p.key;
        EXPECT_TRUE(window.isVisible()) << p.key;
    }
    repaint(window);
    EXPECT_THAT(labelTexts(*window.control()), testing::ElementsAre(QStringLiteral("25% Gray")));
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

// The picture is drawn in device pixels: at a scale of 2 a 100 x 50 control gets 200 x 100, and a
// line of the crosshatch is still one pixel wide.
TEST_F(PatternWindowTest, DrawsInDevicePixels)
{
    CTestPatternDlg window(8);
    showAndPaint(window);
    const qreal ratio = window.devicePixelRatioF();
    const QImage shown = window.control()->grab().toImage();
    ASSERT_EQ(shown.size(), (window.control()->size() * ratio));
    const int w = shown.width();
    const int h = shown.height();
    for (const int x : {0, w / 6, 5 * w / 6, w - 1}) {
        EXPECT_EQ(shown.pixel(x, h / 12) & 0xFFFFFF, 0xFFFFFFu) << x;
        if (x > 0) {
            EXPECT_EQ(shown.pixel(x - 1, h / 12) & 0xFFFFFF, 0x000000u) << x;
        }
        if (x < w - 1) {
            EXPECT_EQ(shown.pixel(x + 1, h / 12) & 0xFFFFFF, 0x000000u) << x;
        }
    }
    for (const int y : {0, h / 6, h - 1}) {
        EXPECT_EQ(shown.pixel(w / 12, y) & 0xFFFFFF, 0xFFFFFFu) << y;
    }
    EXPECT_EQ(shown.pixel(1, 1) & 0xFFFFFF, 0x000000u);
}

// Run on the desktop of two_screens.json (a 1280 x 800 screen and an 800 x 600 one right of it,
// 100 down, both at 200 %): the window covers both from the desktop's origin, and the pattern is
// drawn over the whole desktop in device pixels.
TEST_F(PatternWindowTest, CoversATwoScreenDesktop)
{
    if (QGuiApplication::screens().size() != 2)
        GTEST_SKIP() << "needs the two-screen desktop";
    CTestPatternDlg window(8);
    showAndPaint(window);
    EXPECT_EQ(window.geometry(), QRect(0, 0, 2080, 800));
    EXPECT_EQ(window.control()->geometry(), QRect(0, 0, 2080, 800));
    EXPECT_EQ(window.devicePixelRatioF(), 2.0);
    const QImage shown = window.control()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(4160, 1600));
    // The vertical lines at i x 4160 / 6, one pixel each, on a row between two horizontal ones.
    const std::vector<int> lines {0, 693, 1386, 2080, 2773, 3466, 4159};
    std::vector<int> white;
    for (int x = 0; x < shown.width(); ++x) {
        if ((shown.pixel(x, 100) & 0xFFFFFF) == 0xFFFFFF)
            white.push_back(x);
    }
    EXPECT_EQ(white, lines);
}

} // namespace
} // namespace ordalis
