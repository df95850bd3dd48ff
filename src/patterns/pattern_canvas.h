#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <initializer_list>

namespace ordalis {

// Fills and one-pixel lines written straight into the rows of a Format_RGB32 image, clipped to
// it: the patterns need exact pixels, and a 4K pattern must be drawn well within a frame.
class PatternCanvas
{
public:
    explicit PatternCanvas(QImage& image);

    // The rectangle with top-left corner (x, y), w wide and h high; what lies outside the image is
    // left out.
    void fill(int x, int y, int w, int h, QRgb colour);

    // A line through the points, each segment horizontal or vertical. Each segment stops one
    // pixel short of its end, where the next one starts, so the polyline's last point is not
    // painted.
    void polyline(std::initializer_list<QPoint> points, QRgb colour);

private:
    void segment(QPoint from, QPoint to, QRgb colour);

    QImage& m_image;
};

} // namespace ordalis
