/*
 * Draws the video wall into an off-screen image and shows it on the control. paintPicture calls
 * SetCellSize, blacks the image and hands a PictureDrawer the drawing for the current style, and
 * that drawing reads and writes shared app state. In the selection style, painting the highlighted
 * cell stores its Monitor ID in CommandTarget. The chained styles draw the cells, the chain links,
 * an arrow at the last display and, for the home style, a PC box with its link, and they leave the
 * narrower CellWidth behind for hit tests. The control turns mouse releases and arrow keys into
 * signals and leaves the highlighting itself to its owner.
 */
#include "widgets/wall_picture.h"

#include "app/ctavrin_app.h"
#include "app/wall_geometry.h"
#include "widgets/fonts.h"
#include "widgets/wall_colours.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>
#include <array>

namespace ordalis {

namespace {

constexpr QColor kHighlightColour(131, 168, 228);
constexpr QColor kSelectionNumberColour(100, 100, 100);
constexpr QColor kBackgroundColour(236, 233, 216);
// The left-side links of a chain that starts at the bottom left have their own shade.
constexpr QColor kBottomStartLeftLinkColour(100, 192, 100);

// Height of the two label lines in the PC box.
constexpr int kLabelFontHeight = 20;
constexpr int kNumberFontCap = 30;

// Every connection kind except LanEach draws chain links between the displays.
bool chained(const CTavrinApp& app)
{
    return app.ConnectionKind != static_cast<std::uint8_t>(ConnectionKind::LanEach);
}

// Lan, LanEach and any byte outside the enum all end at the "LAN" return.
const char* linkWord(std::uint8_t connectionKind)
{
    switch (static_cast<ConnectionKind>(connectionKind)) {
    case ConnectionKind::Serial:
        return "RS232";
    case ConnectionKind::Wireless:
        return "Wi-Fi";
    case ConnectionKind::Lan:
    case ConnectionKind::LanEach:
        break;
    }
    return "LAN";
}

// A rectangle of no width or height paints nothing, whatever its sign.
void fill(QPainter& painter, int x, int y, int width, int height, const QColor& colour)
{
    if (width > 0 && height > 0)
        painter.fillRect(x, y, width, height, colour);
}

void fillTriangle(QPainter& painter, QPoint a, QPoint b, QPoint c, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygon({a, b, c}));
    painter.setBrush(Qt::NoBrush);
}

// Text centred horizontally on x with its top at y, on a transparent background.
void drawText(QPainter& painter, int x, int y, const QString& text, const QColor& colour)
{
    // The box is 2000 pixels wide and centred on x, so any narrower text centres on x without
    // being measured.
    constexpr int kHalfSpan = 1000;
    painter.setPen(colour);
    const int height = painter.fontMetrics().height();
    painter.drawText(QRect(x - kHalfSpan, y, 2 * kHalfSpan, height), Qt::AlignHCenter | Qt::AlignTop, text);
}

// Line height of the number font for the cell size SetCellSize left for the whole control;
// 0 when the cells are too small to hold any text.
int numberFontHeight(const CTavrinApp& app)
{
    // Example: CellWidth 40 and CellHeight 25 give 38, and min(38, 30, 25) gives 25. A CellWidth
    // of 2 or less is used as it is, and the final max turns a negative value into 0.
    int height = app.CellWidth > 2 ? app.CellWidth - 2 : app.CellWidth;
    height = std::min({height, kNumberFontCap, static_cast<int>(app.CellHeight)});
    return std::max(height, 0);
}

// Holds one paint's painter, image size and wall size. paintPicture builds it only after it has
// checked that the wall has columns and rows, and drawChained's divisions rely on that check.
class PictureDrawer
{
public:
    PictureDrawer(CTavrinApp& app, QPainter& painter, int width, int height, std::int32_t highlightedCell)
        : m_app(app),
          m_painter(painter),
          m_width(width),
          m_height(height),
          m_columns(app.WallColumns),
          m_rows(app.WallRows),
          m_highlightedCell(highlightedCell),
          m_numberHeight(numberFontHeight(app))
    {
        // The font is made only when numbers can be drawn, and drawNumber checks the same height
        // before it uses the font.
        if (m_numberHeight > 0)
            m_numberFont = arialFont(m_numberHeight, true);
    }

    void drawSelection();
    void drawChained(bool withPc);

private:
    void drawChainLinks(int x0, int cw, int ch);
    void drawLastDisplayArrow(int x0, int cw, int ch);
    void drawPc(int x0, int ch);
    void drawNumber(int x, int y, std::int32_t monitorId, const QColor& colour);

    CTavrinApp& m_app;
    QPainter& m_painter;
    const int m_width;
    const int m_height;
    const int m_columns;
    const int m_rows;
    const std::int32_t m_highlightedCell;
    const int m_numberHeight;
    QFont m_numberFont;
};

void PictureDrawer::drawNumber(int x, int y, std::int32_t monitorId, const QColor& colour)
{
    if (m_numberHeight <= 0)
        return;
    m_painter.setFont(m_numberFont);
    drawText(m_painter, x, y, QString::number(monitorId), colour);
}

void PictureDrawer::drawSelection()
{
    // The gaps and margins keep the picture's black.
    const int cw = m_app.CellWidth;
    const int ch = m_app.CellHeight;
    // This is a reference into the settings, so writing it changes the command target for the
    // whole app.
    std::uint8_t& target = m_app.settings.CommandTarget.current;
    for (int c = 0; c < m_columns; ++c) {
        for (int i = 0; i < m_rows; ++i) {
            const std::int32_t n = PlaceToMonitorId(m_app, c + 1, i + 1);
            // When the high bit is set, every cell is painted as highlighted and the target byte
            // is left unchanged.
            const bool allDisplays = (target & 0x80) != 0;
            // Cells are indexed column by column. With 3 rows, column 2 and row 3 (c 1, i 2) give
            // index 5.
            const bool highlighted = c * m_rows + i == m_highlightedCell || allDisplays;
            // Cells are spaced by the size SetCellSize left plus 2 pixels, so the gaps show the
            // black fill.
            const int x = c * (cw + 2);
            const int y = i * (ch + 2);
            if (highlighted) {
                fill(m_painter, x, y, cw, ch, kHighlightColour);
                // Painting the highlighted display is what makes it the commands' target.
                if (!allDisplays)
                    target = static_cast<std::uint8_t>(n);
            } else {
                fill(m_painter, x, y, cw, ch, kDisplayColour);
            }
            // Subtracting the number height from the cell height and halving the rest centres the
            // number vertically in the cell.
            drawNumber(x + cw / 2, y + (ch - m_numberHeight) / 2, n,
                highlighted ? QColor(Qt::white) : kSelectionNumberColour);
        }
    }
}

void PictureDrawer::drawChained(bool withPc)
{
    // Example: a width of 500 gives x0 100 and gridWidth 400. With 4 columns each cell is then 98
    // pixels wide.
    const int x0 = withPc ? m_width / 5 : 0;
    const int gridWidth = m_width - x0;
    const int cw = gridWidth / m_columns - 2;
    const int ch = m_height / m_rows - 2;
    // Hit tests on this picture must see the narrower cells.
    m_app.CellWidth = cw;

    fill(m_painter, 0, 0, m_width, m_height, kBackgroundColour);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const int x = x0 + c * (cw + 2);
            const int y = r * (ch + 2);
            // The highlighted cell becomes a 3-pixel frame in the highlight colour around a
            // display-coloured inside.
            if (c * m_rows + r == m_highlightedCell) {
                fill(m_painter, x, y, cw, ch, kHighlightColour);
                fill(m_painter, x + 3, y + 3, cw - 6, ch - 6, kDisplayColour);
            } else {
                fill(m_painter, x, y, cw, ch, kDisplayColour);
            }
        }
        if (!chained(m_app))
            continue;
        if (m_columns > 1)
            fill(m_painter, x0 + cw / 2, r * (ch + 2) + ch / 2, (m_columns - 1) * (cw + 2), 4, kChainColour);
        // Vertical links join row r-1 to row r at alternating ends. With a top start, odd r links
        // on the right and even r on the left. With a bottom start and 3 rows, r 1 links on the
        // left in the left-link shade and r 2 links on the right.
        if (r > 0) {
            const int top = (r - 1) * (ch + 2) + ch / 2;
            const int leftX = x0 + cw / 2;
            const int rightX = x0 + (m_columns - 1) * (cw + 2) + cw / 2 - 4;
            if (m_app.FirstDisplayAtBottom == 0) {
                fill(m_painter, r % 2 == 0 ? leftX : rightX, top, 4, ch + 2, kChainColour);
            } else if ((m_rows - r) % 2 == 0) {
                fill(m_painter, leftX, top, 4, ch + 2, kBottomStartLeftLinkColour);
            } else {
                fill(m_painter, rightX, top, 4, ch + 2, kChainColour);
            }
        }
    }

    // The arrow is drawn only when the chain has more than one display.
    if (chained(m_app) && m_columns * m_rows > 1)
        drawLastDisplayArrow(x0, cw, ch);

    // Numbers are drawn last so they sit on top of the links.
    for (int c = 0; c < m_columns; ++c) {
        for (int i = 0; i < m_rows; ++i) {
            drawNumber(x0 + c * (cw + 2) + cw / 2, i * (ch + 2) + (ch - m_numberHeight) / 2,
                PlaceToMonitorId(m_app, c + 1, i + 1), Qt::black);
        }
    }

    if (withPc)
        drawPc(x0, ch);
}

void PictureDrawer::drawLastDisplayArrow(int x0, int cw, int ch)
{
    const bool atBottom = m_app.FirstDisplayAtBottom != 0;
    // k is the row where the chain ends: the bottom row for a top start and the top row for a
    // bottom start.
    const int k = atBottom ? 0 : m_rows - 1;
    const int yk = k * (ch + 2) + ch / 2;
    const int xl = x0 + cw / 2;
    const int xr = x0 + (m_columns - 1) * (cw + 2) + cw / 2;
    // For one column the arrow is vertical: its tip points down for a top start and up for a
    // bottom start. Otherwise the parity of the row count decides the end: an even count puts a
    // left-pointing arrow at the left end, and an odd count puts a right-pointing arrow at the
    // right end.
    if (m_columns == 1 && !atBottom)
        fillTriangle(m_painter, {xl - 2, yk + 4}, {xl - 12, yk - 16}, {xl + 8, yk - 16}, kChainColour);
    else if (m_columns == 1)
        fillTriangle(m_painter, {xl - 2, yk - 4}, {xl - 12, yk + 16}, {xl + 8, yk + 16}, kChainColour);
    else if (m_rows % 2 == 0)
        fillTriangle(m_painter, {xl - 4, yk}, {xl + 16, yk - 10}, {xl + 16, yk + 10}, kChainColour);
    else
        fillTriangle(m_painter, {xr + 4, yk + 2}, {xr - 16, yk - 8}, {xr - 16, yk + 12}, kChainColour);
}

void PictureDrawer::drawPc(int x0, int ch)
{
    const int w = m_width;
    const int h = m_height;
    // Serial links use the chain colour and every other kind uses the LAN colour.
    const QColor linkColour = m_app.ConnectionKind == static_cast<std::uint8_t>(ConnectionKind::Serial)
        ? kChainColour
        : kLanColour;
    // xl is the middle of the PC box, which spans 0 to 2w/15.
    const int xl = w / 15;
    const bool atBottom = m_app.FirstDisplayAtBottom != 0;

    if (chained(m_app)) {
        if (!atBottom) {
            // Example, w 600: the run goes down from the first row's middle to the box top at h/3,
            // then right from x 40 to 116. The arrow tip at x0 120 points into the first cell.
            fill(m_painter, xl, ch / 2, 4, h / 3 - ch / 2, linkColour);
            fill(m_painter, xl, ch / 2, 2 * w / 15 - 4, 4, linkColour);
            const int tipY = ch / 2 + 2;
            fillTriangle(m_painter, {x0, tipY}, {x0 - 20, tipY - 10}, {x0 - 20, tipY + 10}, linkColour);
        } else {
            // yb is the bottom row's mid-height, and the link there ends at the first display of a
            // bottom-start chain.
            const int yb = (ch + 2) * m_rows - ch / 2;
            fill(m_painter, xl, 2 * h / 3, 4, yb - 2 * h / 3, linkColour);
            fill(m_painter, xl, yb - 2, 2 * w / 15 - 4, 4, linkColour);
            fillTriangle(m_painter, {x0, yb}, {x0 - 20, yb - 10}, {x0 - 20, yb + 10}, linkColour);
        }
    }

    // The PC box fills the middle third of the height.
    fill(m_painter, 0, h / 3, 2 * w / 15, h / 3, kPcColour);

    // The link word sits on the side where the link leaves the box.
    const QString word = QString::fromLatin1(linkWord(m_app.ConnectionKind));
    const QString pc = QStringLiteral("( PC )");
    m_painter.setFont(arialFont(kLabelFontHeight, true));
    drawText(m_painter, xl, h / 2 - 20, atBottom ? pc : word, Qt::black);
    drawText(m_painter, xl, h / 2, atBottom ? word : pc, Qt::black);
}

} // namespace

CTestPatternCtrl::CTestPatternCtrl(CTavrinApp& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    // Every pixel comes from the off-screen picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTestPatternCtrl::setKeyboardPicking(bool on)
{
    // StrongFocus includes TabFocus, which keyPressEvent checks before it lets the arrow keys pick
    // a cell.
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

int CTestPatternCtrl::gridLeft() const
{
    // This must match drawChained's x0 of m_width / 5, because the picture is drawn at the
    // control's size.
    return m_style == PictureStyle::Home ? width() / 5 : 0;
}

std::int32_t CTestPatternCtrl::cellAt(const QPoint& pos) const
{
    // The hit test uses the CellWidth and CellHeight that the last paint or SetCellSize left in
    // the app.
    return CellAtPoint(m_app, gridLeft(), 0, pos);
}

QString CTestPatternCtrl::highlightDescription() const
{
    const int rows = m_app.WallRows;
    const int cells = m_app.WallColumns * rows;
    // This guard also keeps a wall with no rows from reaching the division below. The default of
    // 255 ends here whenever the wall has fewer cells than that.
    if (rows == 0 || m_highlightedCell < 0 || m_highlightedCell >= cells)
        return QStringLiteral("No display is highlighted");
    // Example: with 3 rows, cell 5 gives column 2 and row 3.
    const int column = m_highlightedCell / rows + 1;
    const int row = m_highlightedCell % rows + 1;
    return QStringLiteral("Display %1 is highlighted (column %2, row %3)")
        .arg(PlaceToMonitorId(m_app, column, row))
        .arg(column)
        .arg(row);
}

void CTestPatternCtrl::redraw()
{
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    // repaint paints before returning, so CommandTarget already follows the new highlight. update
    // only queues a paint for when the control is shown.
    if (isVisible())
        repaint();
    else
        update();
}

void CTestPatternCtrl::paintPicture(QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // The cell size is set before the null check, so it follows the image size even when nothing
    // is drawn.
    SetCellSize(m_app, w, h);
    if (image.isNull())
        return;
    // The black fill is what the gaps between cells and the margins show.
    image.fill(Qt::black);
    // A wall without columns or rows has nothing to draw (and nothing to divide by).
    if (m_app.WallColumns == 0 || m_app.WallRows == 0)
        return;

    QPainter painter(&image);
    PictureDrawer drawer(m_app, painter, w, h, m_highlightedCell);
    switch (m_style) {
    case PictureStyle::Selection:
        drawer.drawSelection();
        break;
    case PictureStyle::Home:
        drawer.drawChained(true);
        break;
    case PictureStyle::Layout:
        drawer.drawChained(false);
        break;
    }
}

QImage CTestPatternCtrl::renderToImage()
{
    // The image is opaque and the same size as the control, so it covers every pixel the
    // WA_OpaquePaintEvent attribute promises.
    QImage image(size(), QImage::Format_RGB32);
    paintPicture(image);
    return image;
}

void CTestPatternCtrl::paintEvent(QPaintEvent*)
{
    // One copy of a finished picture: redraws after every click never flicker.
    const QImage picture = renderToImage();
    QStylePainter painter(this);
    painter.drawImage(0, 0, picture);
    // The focus frame is drawn 1 pixel inside the edge, on top of the finished picture.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void CTestPatternCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the control emits nothing, even after a press inside it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit released(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void CTestPatternCtrl::keyPressEvent(QKeyEvent* event)
{
    const int columns = m_app.WallColumns;
    const int rows = m_app.WallRows;
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrow keys go to the base class when picking is off or the wall is empty.
    if (!(focusPolicy() & Qt::TabFocus) || columns == 0 || rows == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Nothing highlighted: the first cell; at an edge the highlight stays.
    const bool onWall = m_highlightedCell >= 0 && m_highlightedCell < columns * rows;
    // Example on a 3 x 3 wall: cell 4 with Right gives column 2, row 1 and cell 7. A second Right
    // stays at 7. With nothing highlighted, any arrow chooses cell 0.
    const int column = onWall ? std::clamp(m_highlightedCell / rows + dx, 0, columns - 1) : 0;
    const int row = onWall ? std::clamp(m_highlightedCell % rows + dy, 0, rows - 1) : 0;
    // The signal is emitted even when the clamp leaves the cell unchanged.
    emit cellChosen(column * rows + row);
}

void CTestPatternCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Repainting here draws or removes the focus frame.
    update();
}

void CTestPatternCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace ordalis
