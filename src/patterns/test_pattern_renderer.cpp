/*
 * Renders a numbered test pattern into a Format_RGB32 image of a given pixel size and records the
 * labels drawn on it. renderTestPattern clamps the number, allocates the image and hands it to a
 * short-lived Renderer. The Renderer switches on the pattern and paints fills and lines through a
 * PatternCanvas, so that edges land on exact pixels. Labels are the only QPainter work: each is a
 * white box with text, appended to the result in the order drawn. Positions are fractions of the
 * picture taken with part(), so one routine serves any size.
 */
#include "patterns/test_pattern_renderer.h"

#include "patterns/pattern_canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <array>
#include <cstdint>

namespace ordalis {

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

constexpr QRgb grey(int v)
{
    return qRgb(v, v, v);
}

// value * num / den as the rules write it, multiplied first and truncated; 64-bit so that no
// picture size overflows the product.
int part(int value, int num, int den)
{
    // For example part(1000, 1, 3) is 333, and part(h, 112, 150) keeps its product in 64 bits.
    return static_cast<int>(std::int64_t {value} * num / den);
}

// A full-picture colour and the name printed in its corner, for patterns 1 to 7.
struct SolidField
{
    QRgb colour;
    const char* label;
};

// Patterns 1 to 7.
constexpr std::array<SolidField, 7> kSolidFields {{
    {grey(64), "25% Gray"},
    {grey(128), "50% Gray"},
    {grey(192), "75% Gray"},
    {kWhite, "White"},
    {qRgb(255, 0, 0), "Red"},
    {qRgb(0, 255, 0), "Green"},
    {qRgb(0, 0, 255), "Blue"},
}};

// A Gray 8 block: the percentage printed on it and the level it is filled with.
struct GreyBlock
{
    int percent;
    int grey;
};

// Gray 8: the grey is 24225 - 1275 j and 1275 (j + 1), hundredths truncated.
constexpr std::array<GreyBlock, 4> kLightBlocks {{{95, 242}, {90, 229}, {85, 216}, {80, 204}}};
// With j = 1, 1275 * 2 / 100 truncates to 25, the 10% block.
constexpr std::array<GreyBlock, 4> kDarkBlocks {{{5, 12}, {10, 25}, {15, 38}, {20, 51}}};

// The colours of one column in the upper, middle and lower bands.
struct SmpteBar
{
    QRgb upper;
    QRgb middle;
    QRgb lower;
};

// Ordered left to right: entry i is drawn at part(w, i, 7).
constexpr std::array<SmpteBar, 7> kSmpteBars {{
    {kWhite, qRgb(0, 0, 255), qRgb(0, 63, 105)},
    {qRgb(255, 255, 0), kBlack, kWhite},
    {qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(64, 0, 119)},
    {qRgb(0, 255, 0), kBlack, kBlack},
    {qRgb(255, 0, 255), qRgb(0, 255, 255), grey(6)},
    {qRgb(255, 0, 0), kBlack, kBlack},
    {qRgb(0, 0, 255), kWhite, grey(12)},
}};

// Draws one pattern into out.image and appends to out.labels. The canvas binds to out.image and
// the size is read at construction, so the image must already be allocated when a Renderer is
// made.
class Renderer
{
public:
    Renderer(RenderedPattern& out, const QFont& font)
        : m_out(out),
          m_canvas(out.image),
          m_font(font),
          m_width(out.image.width()),
          m_height(out.image.height())
    {
    }

    // renderTestPattern passes only 0 to 11, and the named cases take 0 and 8 to 11, so the
    // default sees only 1 to 7 and pattern - 1 indexes kSolidFields from 0 to 6.
    void draw(TestPattern pattern)
    {
        switch (pattern) {
        case TestPattern::Black:
            black();
            return;
        case TestPattern::Crosshatch:
            crosshatch();
            return;
        case TestPattern::Gray16Split:
            gray16Split();
            return;
        case TestPattern::Gray8:
            gray8();
            return;
        case TestPattern::SmpteBar:
            smpteBars();
            return;
        default:
            solid(kSolidFields[static_cast<std::size_t>(pattern) - 1]);
            return;
        }
    }

private:
    void black()
    {
        m_canvas.fill(0, 0, m_width, m_height, kBlack);
        label(QPoint(4, 4), QStringLiteral("Black"), grey(64));
    }

    void solid(const SolidField& field)
    {
        m_canvas.fill(0, 0, m_width, m_height, field.colour);
        label(QPoint(4, 4), QString::fromLatin1(field.label), kBlack);
    }

    // Black with a one-pixel white border and five evenly spaced lines each way; at 1920 x 1080
    // the rows are 180, 360, 540, 720 and 900.
    void crosshatch()
    {
        const int w = m_width;
        const int h = m_height;
        m_canvas.fill(0, 0, w, h, kBlack);
        // The four segments together cover all four edges; the unpainted closing point (0, 0) was
        // already painted by the first segment.
        m_canvas.polyline({{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}}, kWhite);
        for (int i = 1; i <= 5; ++i) {
            const int y = part(h, i, 6);
            const int x = part(w, i, 6);
            // Each two-point line stops at column w - 2 or row h - 2; the border supplies the last
            // pixel.
            m_canvas.polyline({{0, y}, {w - 1, y}}, kWhite);
            m_canvas.polyline({{x, 0}, {x, h - 1}}, kWhite);
        }
    }

    // Sixteen columns, the upper half rising from black to white in steps of 17 and the lower half
    // falling in reverse.
    void gray16Split()
    {
        const int w = m_width;
        const int h = m_height;
        // The columns cover every row but the last of an odd height, which stays black.
        m_canvas.fill(0, 2 * (h / 2), w, h, kBlack);
        // Each column is w / 16 + 1 wide so truncation leaves no gap: at w = 1000 column 1 starts
        // at 62 and covers to 124, and column 2 starts at 125. The last column's overreach is
        // clipped. With h = 1081 the columns cover rows 0 to 1079, and the fill above blackens row
        // 1080.
        for (int k = 0; k < 16; ++k) {
            const int x = part(w, k, 16);
            m_canvas.fill(x, 0, w / 16 + 1, h / 2, grey(17 * k));
            m_canvas.fill(x, h / 2, w / 16 + 1, h / 2, grey(255 - 17 * k));
        }
    }

    // A white upper half and a black lower half, each with four grey blocks a quarter of the
    // height high.
    void gray8()
    {
        const int w = m_width;
        const int h = m_height;
        const QRgb text = grey(128);
        m_canvas.fill(0, 0, w, h / 2, kWhite);
        label(QPoint(4, 4), QStringLiteral("White"), text);
        // The light blocks span h / 8 to 3h / 8, so the black fill from h / 2 that follows does
        // not touch them.
        greyBlocks(kLightBlocks, h / 8, text);
        m_canvas.fill(0, h / 2, w, h, kBlack);
        label(QPoint(4, h / 2 + 4), QStringLiteral("Black"), text);
        greyBlocks(kDarkBlocks, part(h, 5, 8), text);
    }

    void greyBlocks(const std::array<GreyBlock, 4>& blocks, int y, QRgb text)
    {
        for (int j = 0; j < 4; ++j) {
            const GreyBlock& block = blocks[static_cast<std::size_t>(j)];
            // The blocks start at 1, 4, 7 and 10 thirteenths and are two thirteenths wide: at w =
            // 1300, x is 100, 400, 700 and 1000, each 200 wide.
            const int x = part(m_width, 1 + 3 * j, 13);
            m_canvas.fill(x, y, part(m_width, 2, 13), m_height / 4, grey(block.grey));
            label(QPoint(x, y + 4), QString::number(block.percent) + QLatin1Char('%'), text);
        }
    }

    // The upper band runs to 2/3 of the height, the middle band is 8% high, and the lower band
    // starts at 112/150, which is exactly 2/3 + 8/100 before truncation.
    void smpteBars()
    {
        const int w = m_width;
        const int h = m_height;
        // Only the lower band's right end is left unpainted; the bands may also leave a row
        // between them on a very low picture.
        m_canvas.fill(0, 0, w, h, kBlack);
        const int middleTop = part(h, 2, 3);
        const int lowerTop = part(h, 112, 150);
        for (int i = 0; i < 7; ++i) {
            const SmpteBar& bar = kSmpteBars[static_cast<std::size_t>(i)];
            const int x = part(w, i, 7);
            // The + 1 on widths and heights covers truncation gaps; overreach past the picture is
            // clipped by the canvas.
            m_canvas.fill(x, 0, w / 7 + 1, middleTop, bar.upper);
            m_canvas.fill(x, middleTop, w / 7 + 1, part(h, 8, 100), bar.middle);
            // The first four lower bars are 5/28 wide and fill 5/7 of the width; the last three
            // are 1/21 wide after that. At w = 1400 they start at 0, 250, 500 and 750, then at
            // 1000, 1066 and 1133, and columns 1200 to 1399 stay black.
            if (i < 4)
                m_canvas.fill(part(w, 5 * i, 28), lowerTop, part(w, 5, 28) + 1, h - lowerTop + 1, bar.lower);
            else
                m_canvas.fill(
                    part(w, i - 4, 21) + part(w, 5, 7), lowerTop, w / 21 + 1, h - lowerTop + 1, bar.lower);
        }
    }

    // The text with its top-left corner at `at`, on an opaque white background one line high.
    // The glyphs are clipped to that background, so a label never paints outside its place.
    void label(QPoint at, const QString& text, QRgb colour)
    {
        // Metrics are taken for the image itself, so the label's size matches the pixels it is
        // drawn in.
        const QFontMetrics metrics(m_font, &m_out.image);
        const QRect rect(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
        // The label is recorded with its box before anything is painted.
        m_out.labels.push_back({rect, text});
        m_canvas.fill(rect.x(), rect.y(), rect.width(), rect.height(), kWhite);
        QPainter painter(&m_out.image);
        painter.setClipRect(rect);
        painter.setFont(m_font);
        painter.setPen(QColor::fromRgb(colour));
        painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
    }

    RenderedPattern& m_out;
    PatternCanvas m_canvas;
    // A reference: the font must outlive the Renderer, which renderTestPattern guarantees by using
    // it only within the call.
    const QFont& m_font;
    const int m_width;
    const int m_height;
};

} // namespace

// Renders the pattern and returns it with the number actually drawn.
RenderedPattern renderTestPattern(int pattern, QSize size, const QFont& font)
{
    RenderedPattern out;
    // The same clamp as drawnPattern in the window, so a caller's out-of-range number comes back
    // as 0.
    out.pattern = pattern >= 0 && pattern < kTestPatternCount ? pattern : 0;
    // An empty size, or an image that could not be allocated, returns a null image with no labels.
    if (size.isEmpty())
        return out;
    out.image = QImage(size, QImage::Format_RGB32);
    if (out.image.isNull())
        return out;
    Renderer(out, font).draw(static_cast<TestPattern>(out.pattern));
    return out;
}

} // namespace ordalis
