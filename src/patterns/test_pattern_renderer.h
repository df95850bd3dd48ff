#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace ordalis {

// The patterns the PC draws full screen, numbered as the window steps through them on left
// clicks. Any other number is drawn as Black.
enum class TestPattern : int {
    Black = 0,
    Gray25 = 1,
    Gray50 = 2,
    Gray75 = 3,
    White = 4,
    Red = 5,
    Green = 6,
    Blue = 7,
    Crosshatch = 8,
    Gray16Split = 9,
    Gray8 = 10,
    SmpteBar = 11,
};
inline constexpr int kTestPatternCount = 12;

// A text on a pattern. rect is its opaque white background: its top-left corner is the point
// the pattern puts the label at, its size the text's advance and the font's line height.
struct PatternLabel
{
    QRect rect;
    QString text;

    friend bool operator==(const PatternLabel&, const PatternLabel&) = default;
};

struct RenderedPattern
{
    // The number drawn: a number outside 0 to 11 is drawn as Black and comes back as 0, so that
    // the next step shows pattern 1.
    int pattern = 0;
    // size.width() x size.height() device pixels, Format_RGB32; null when the size is empty.
    QImage image;
    // In the order they were drawn.
    std::vector<PatternLabel> labels;
};

// Draws pattern number `pattern` over a whole picture of `size` device pixels. The labels are
// drawn in `font`, by default the application's; they need a QGuiApplication.
RenderedPattern renderTestPattern(int pattern, QSize size, const QFont& font = QFont());

} // namespace ordalis
