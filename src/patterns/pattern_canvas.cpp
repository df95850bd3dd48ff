#include "patterns/pattern_canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ordalis {

PatternCanvas::PatternCanvas(QImage& image) : m_image(image)
{
    Q_ASSERT(image.isNull() || image.format() == QImage::Format_RGB32);
}

void PatternCanvas::fill(int x, int y, int w, int h, QRgb colour)
{
    // 64-bit edges: a width reaching past the image must not overflow.
    const auto left = std::max<std::int64_t>(x, 0);
    const auto top = std::max<std::int64_t>(y, 0);
    const auto right = std::min<std::int64_t>(std::int64_t {x} + w, m_image.width());
    const auto bottom = std::min<std::int64_t>(std::int64_t {y} + h, m_image.height());
    if (left >= right || top >= bottom)
        return;

    const auto count = static_cast<std::size_t>(right - left);
    const auto stride = static_cast<std::size_t>(m_image.bytesPerLine());
    uchar* first = m_image.bits() + static_cast<std::size_t>(top) * stride
        + static_cast<std::size_t>(left) * sizeof(QRgb);
    std::fill_n(reinterpret_cast<QRgb*>(first), count, colour);
    // The other rows are copies of the first: memcpy runs at memory speed in every build type.
    for (auto row = top + 1; row < bottom; ++row)
        std::memcpy(first + static_cast<std::size_t>(row - top) * stride, first, count * sizeof(QRgb));
}

void PatternCanvas::polyline(std::initializer_list<QPoint> points, QRgb colour)
{
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        if (previous)
            segment(*previous, point, colour);
        previous = &point;
    }
}

void PatternCanvas::segment(QPoint from, QPoint to, QRgb colour)
{
    Q_ASSERT(from.x() == to.x() || from.y() == to.y());
    // The pixels from `from` up to, not including, `to`.
    if (from.y() == to.y()) {
        if (to.x() > from.x())
            fill(from.x(), from.y(), to.x() - from.x(), 1, colour);
        else
            fill(to.x() + 1, from.y(), from.x() - to.x(), 1, colour);
    } else {
        if (to.y() > from.y())
            fill(from.x(), from.y(), 1, to.y() - from.y(), colour);
        else
            fill(from.x(), to.y() + 1, 1, from.y() - to.y(), colour);
    }
}

} // namespace ordalis
