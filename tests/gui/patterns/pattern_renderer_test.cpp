// The PC test patterns drawn into images, checked pixel by pixel against the patterns' figures:
// sample points and whole rows and columns, never against a picture the code made.
#include "patterns/test_pattern_renderer.h"

#include <gmock/gmock.h>

#include <climits>
#include <iomanip>
#include <set>
#include <sstream>

namespace ordalis {
namespace {

// Colours as 0xRRGGBB.
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kWhite = 0xFFFFFF;

QRgb at(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & 0xFFFFFF;
}

std::string hex(QRgb colour)
{
    std::ostringstream out;
    out << std::hex << std::uppercase << std::setw(6) << std::setfill('0') << colour;
    return out.str();
}

// One colour from `from` up to the next span's start, the last one up to the edge.
struct Span
{
    int from;
    QRgb colour;
};

// The pixels (x0 + i dx, y0 + i dy) for i from 0 to `length` - 1, against the spans.
testing::AssertionResult lineIs(
    const QImage& image, QPoint start, QPoint step, int length, const std::vector<Span>& spans)
{
    if (spans.empty() || spans.front().from != 0)
        return testing::AssertionFailure() << "the spans must start at 0";
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const int end = s + 1 < spans.size() ? spans[s + 1].from : length;
        for (int i = spans[s].from; i < end; ++i) {
            const QPoint p = start + step * i;
            const QRgb got = at(image, p.x(), p.y());
            if (got != spans[s].colour) {
                return testing::AssertionFailure() << "(" << p.x() << ", " << p.y() << ") is " << hex(got)
                                                   << ", not " << hex(spans[s].colour);
            }
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult rowIs(const QImage& image, int y, const std::vector<Span>& spans)
{
    return lineIs(image, QPoint(0, y), QPoint(1, 0), image.width(), spans);
}

testing::AssertionResult columnIs(const QImage& image, int x, const std::vector<Span>& spans)
{
    return lineIs(image, QPoint(x, 0), QPoint(0, 1), image.height(), spans);
}

// Every pixel of the picture outside `skip` has the colour.
testing::AssertionResult everywhereBut(const QImage& image, const QRect& skip, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!skip.contains(x, y) && at(image, x, y) != colour) {
                return testing::AssertionFailure()
                    << "(" << x << ", " << y << ") is " << hex(at(image, x, y)) << ", not " << hex(colour);
            }
        }
    }
    return testing::AssertionSuccess();
}

// A label's place holds its text in a grey ink on an opaque white background: every pixel a
// grey between the ink and white, the corner white, and some of the text in the ink itself.
testing::AssertionResult labelIn(const QImage& image, const PatternLabel& label, QRgb ink)
{
    const int level = qRed(ink);
    bool inked = false;
    if (label.rect.isEmpty() || !image.rect().contains(label.rect))
        return testing::AssertionFailure() << "no room for the label";
    for (int y = label.rect.top(); y <= label.rect.bottom(); ++y) {
        for (int x = label.rect.left(); x <= label.rect.right(); ++x) {
            const QRgb p = at(image, x, y);
            if (qRed(p) != qGreen(p) || qRed(p) != qBlue(p) || qRed(p) < level) {
                return testing::AssertionFailure()
                    << "(" << x << ", " << y << ") is " << hex(p) << " in a label inked " << hex(ink);
            }
            inked = inked || p == ink;
        }
    }
    if (at(image, label.rect.left(), label.rect.top()) != kWhite)
        return testing::AssertionFailure() << "the label's corner is not white";
    if (!inked)
        return testing::AssertionFailure() << "no pixel of the label is " << hex(ink);
    return testing::AssertionSuccess();
}

struct SolidCase
{
    int number;
    QRgb field;
    const char* label;
    QRgb ink;
};

// A solid field everywhere but its label at (4, 4); Black for every number that is no pattern,
// which comes back as 0.
TEST(PatternRenderer, SolidFields)
{
    const SolidCase cases[] = {
        {0, 0x000000, "Black", 0x404040},
        {1, 0x404040, "25% Gray", kBlack},
        {2, 0x808080, "50% Gray", kBlack},
        {3, 0xC0C0C0, "75% Gray", kBlack},
        {4, 0xFFFFFF, "White", kBlack},
        {5, 0xFF0000, "Red", kBlack},
        {6, 0x00FF00, "Green", kBlack},
        {7, 0x0000FF, "Blue", kBlack},
        {-1, 0x000000, "Black", 0x404040},
        {12, 0x000000, "Black", 0x404040},
        {INT_MIN, 0x000000, "Black", 0x404040},
        {INT_MAX, 0x000000, "Black", 0x404040},
    };
    for (const SolidCase& c : cases) {
        SCOPED_TRACE(c.number);
        const RenderedPattern drawn = renderTestPattern(c.number, QSize(320, 200));
        EXPECT_EQ(drawn.pattern, c.number >= 0 && c.number <= 11 ? c.number : 0);
        ASSERT_EQ(drawn.image.size(), QSize(320, 200));
        EXPECT_EQ(drawn.image.format(), QImage::Format_RGB32);
        ASSERT_EQ(drawn.labels.size(), 1u);
        const PatternLabel& label = drawn.labels[0];
        EXPECT_EQ(label.text, QString::fromLatin1(c.label));
        EXPECT_EQ(label.rect.topLeft(), QPoint(4, 4));
        EXPECT_TRUE(labelIn(drawn.image, label, c.ink));
        EXPECT_TRUE(everywhereBut(drawn.image, label.rect, c.field));
    }
}

struct CrosshatchCase
{
    QSize size;
    std::set<int> xs; // the vertical lines, border included
    std::set<int> ys;
};

// A one-pixel border and five lines each way, and nothing else white.
TEST(PatternRenderer, Crosshatch)
{
    const CrosshatchCase cases[] = {
        {{1920, 1080}, {0, 320, 640, 960, 1280, 1600, 1919}, {0, 180, 360, 540, 720, 900, 1079}},
        // Sixths that truncate.
        {{1000, 700}, {0, 166, 333, 500, 666, 833, 999}, {0, 116, 233, 350, 466, 583, 699}},
    };
    for (const CrosshatchCase& c : cases) {
        SCOPED_TRACE(c.size.width());
        const RenderedPattern drawn = renderTestPattern(8, c.size);
        ASSERT_EQ(drawn.image.size(), c.size);
        EXPECT_TRUE(drawn.labels.empty());
        int wrong = 0;
        for (int y = 0; y < c.size.height() && wrong < 5; ++y) {
            for (int x = 0; x < c.size.width() && wrong < 5; ++x) {
                const QRgb want = c.xs.count(x) || c.ys.count(y) ? kWhite : kBlack;
                if (at(drawn.image, x, y) != want) {
                    ADD_FAILURE() << "(" << x << ", " << y << ") is " << hex(at(drawn.image, x, y));
                    ++wrong;
                }
            }
        }
    }
}

std::vector<Span> greySteps(const std::vector<int>& starts, bool upper)
{
    std::vector<Span> spans;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const QRgb step = 0x111111u * static_cast<QRgb>(k);
        spans.push_back({starts[k], upper ? step : kWhite - step});
    }
    return spans;
}

// Sixteen columns, each one pixel wider than its step so that no gap is left between two: the
// upper half from black to white, the lower half from white to black.
TEST(PatternRenderer, Gray16Split)
{
    std::vector<int> every120;
    for (int k = 0; k < 16; ++k)
        every120.push_back(120 * k);
    const struct
    {
        QSize size;
        std::vector<int> starts;
    } cases[] = {
        {{1920, 1080}, every120},
        // The last row of an odd height belongs to neither half.
        {{1920, 1081}, every120},
        // Steps of 6 or 7 pixels: the columns 7 wide meet without a gap.
        {{100, 40}, {0, 6, 12, 18, 25, 31, 37, 43, 50, 56, 62, 68, 75, 81, 87, 93}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        const RenderedPattern drawn = renderTestPattern(9, c.size);
        ASSERT_EQ(drawn.image.size(), c.size);
        EXPECT_TRUE(drawn.labels.empty());
        const int half = c.size.height() / 2;
        for (int y = 0; y < 2 * half; ++y) {
            ASSERT_TRUE(rowIs(drawn.image, y, greySteps(c.starts, y < half))) << y;
        }
        if (c.size.height() % 2) {
            EXPECT_TRUE(rowIs(drawn.image, c.size.height() - 1, {{0, kBlack}}));
        }
    }
    // The last column of 1920 x 1080 starts at 1800: white above, black below.
    const RenderedPattern drawn = renderTestPattern(9, QSize(1920, 1080));
    for (const int x : {1800, 1919}) {
        EXPECT_TRUE(columnIs(drawn.image, x, {{0, kWhite}, {540, kBlack}})) << x;
    }
    EXPECT_EQ(at(drawn.image, 1799, 0), 0xEEEEEEu);
}

// 1300 x 800: blocks 200 x 200 at x = 100, 400, 700 and 1000, y = 100 on white and y = 500 on
// black, each with its percentage at 4 pixels below its top-left corner, in grey 128.
TEST(PatternRenderer, Gray8)
{
    const RenderedPattern drawn = renderTestPattern(10, QSize(1300, 800));
    ASSERT_EQ(drawn.image.size(), QSize(1300, 800));

    const struct
    {
        const char* text;
        QPoint at;
    } labels[] = {
        {"White", {4, 4}},
        {"95%", {100, 104}},
        {"90%", {400, 104}},
        {"85%", {700, 104}},
        {"80%", {1000, 104}},
        {"Black", {4, 404}},
        {"5%", {100, 504}},
        {"10%", {400, 504}},
        {"15%", {700, 504}},
        {"20%", {1000, 504}},
    };
    ASSERT_EQ(drawn.labels.size(), std::size(labels));
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        SCOPED_TRACE(labels[i].text);
        EXPECT_EQ(drawn.labels[i].text, QString::fromLatin1(labels[i].text));
        EXPECT_EQ(drawn.labels[i].rect.topLeft(), labels[i].at);
        EXPECT_TRUE(labelIn(drawn.image, drawn.labels[i], 0x808080));
    }

    // Rows through the blocks below their labels, and the rows just outside them.
    EXPECT_TRUE(rowIs(drawn.image, 299,
        {{0, kWhite}, {100, 0xF2F2F2}, {300, kWhite}, {400, 0xE5E5E5}, {600, kWhite}, {700, 0xD8D8D8},
            {900, kWhite}, {1000, 0xCCCCCC}, {1200, kWhite}}));
    EXPECT_TRUE(rowIs(drawn.image, 699,
        {{0, kBlack}, {100, 0x0C0C0C}, {300, kBlack}, {400, 0x191919}, {600, kBlack}, {700, 0x262626},
            {900, kBlack}, {1000, 0x333333}, {1200, kBlack}}));
    EXPECT_TRUE(rowIs(drawn.image, 300, {{0, kWhite}}));
    EXPECT_TRUE(rowIs(drawn.image, 399, {{0, kWhite}}));
    EXPECT_TRUE(rowIs(drawn.image, 700, {{0, kBlack}}));
    EXPECT_TRUE(rowIs(drawn.image, 799, {{0, kBlack}}));
    // Columns through the first and the last block, right of their labels.
    EXPECT_TRUE(columnIs(drawn.image, 250,
        {{0, kWhite}, {100, 0xF2F2F2}, {300, kWhite}, {400, kBlack}, {500, 0x0C0C0C}, {700, kBlack}}));
    EXPECT_TRUE(columnIs(drawn.image, 1199,
        {{0, kWhite}, {100, 0xCCCCCC}, {300, kWhite}, {400, kBlack}, {500, 0x333333}, {700, kBlack}}));
    EXPECT_TRUE(columnIs(drawn.image, 1200, {{0, kWhite}, {400, kBlack}}));
}

// 1920 x 1080: seven bars 274 or 275 pixels wide; the upper band 720 rows, the middle band 86
// from row 720, the lower band from row 806 to the bottom, black from 6 x W / 7 = 1645 on.
TEST(PatternRenderer, SmpteBar)
{
    const RenderedPattern drawn = renderTestPattern(11, QSize(1920, 1080));
    ASSERT_EQ(drawn.image.size(), QSize(1920, 1080));
    EXPECT_TRUE(drawn.labels.empty());

    const std::vector<Span> upper {{0, 0xFFFFFF}, {274, 0xFFFF00}, {548, 0x00FFFF}, {822, 0x00FF00},
        {1097, 0xFF00FF}, {1371, 0xFF0000}, {1645, 0x0000FF}};
    const std::vector<Span> middle {{0, 0x0000FF}, {274, kBlack}, {548, 0xFF00FF}, {822, kBlack},
        {1097, 0x00FFFF}, {1371, kBlack}, {1645, 0xFFFFFF}};
    const std::vector<Span> lower {{0, 0x003F69}, {342, 0xFFFFFF}, {685, 0x400077}, {1028, kBlack},
        {1371, 0x060606}, {1462, kBlack}, {1553, 0x0C0C0C}, {1645, kBlack}};
    for (int y = 0; y < 1080; ++y) {
        const std::vector<Span>& band = y < 720 ? upper : y < 806 ? middle : lower;
        ASSERT_TRUE(rowIs(drawn.image, y, band)) << y;
    }
    EXPECT_TRUE(columnIs(drawn.image, 0, {{0, 0xFFFFFF}, {720, 0x0000FF}, {806, 0x003F69}}));
    EXPECT_TRUE(columnIs(drawn.image, 1645, {{0, 0x0000FF}, {720, 0xFFFFFF}, {806, kBlack}}));
    EXPECT_TRUE(columnIs(drawn.image, 1644, {{0, 0xFF0000}, {720, kBlack}, {806, 0x0C0C0C}}));
}

// Pictures too small for the labels or the lines still come out whole, and no picture comes out
// of an empty size.
TEST(PatternRenderer, TinyAndEmptySizes)
{
    for (int number = 0; number < kTestPatternCount; ++number) {
        SCOPED_TRACE(number);
        for (const QSize size : {QSize(1, 1), QSize(2, 3), QSize(7, 1)}) {
            const RenderedPattern drawn = renderTestPattern(number, size);
            EXPECT_EQ(drawn.pattern, number);
            EXPECT_EQ(drawn.image.size(), size);
        }
        EXPECT_TRUE(renderTestPattern(number, QSize(0, 10)).image.isNull());
        EXPECT_TRUE(renderTestPattern(number, QSize(10, -1)).image.isNull());
    }
    // The field's colour on a single pixel; on 2 x 2 the crosshatch is all border.
    EXPECT_EQ(at(renderTestPattern(5, QSize(1, 1)).image, 0, 0), 0xFF0000u);
    EXPECT_TRUE(everywhereBut(renderTestPattern(8, QSize(2, 2)).image, QRect(), kWhite));
}

} // namespace
} // namespace ordalis
