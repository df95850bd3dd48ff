/*
 * Puts an "Apply to" group with All and Selected Display radios, plus a wall picture, on a page
 * and keeps them in step with the app's CommandTarget byte. Bit 7 of that byte sets the radios,
 * and the low seven bits give the monitor whose cell is highlighted at start. A click on either
 * radio rewrites only bit 7 and redraws the picture. A release inside the picture is mapped to a
 * cell, and a keyboard pick delivers the cell directly. Both go through pick, which highlights the
 * cell and emits displayPicked; a release on no cell is ignored.
 */
#include "pages/target_chooser.h"

#include "app/ctavrin_app.h"
#include "app/wall_geometry.h"
#include "pages/page_frame.h"
#include "widgets/control_id.h"
#include "widgets/wall_picture.h"

#include <QGroupBox>
#include <QRadioButton>

namespace ordalis {

namespace {

constexpr std::uint8_t kAllBit = 0x80;

} // namespace

TargetChooser::TargetChooser(CPageFrame& page, const QRect& groupUnits, const QRect& pictureUnits)
    : QObject(&page), m_page(page)
{
    const DialogUnits& du = page.units();
    auto* group = new QGroupBox(QStringLiteral("Apply to"), &page);
    group->setFont(page.boldFont());
    group->setGeometry(du.rect(groupUnits));
    group->setAccessibleName(group->title());
    m_all = new QRadioButton(QStringLiteral("All"), group);
    m_selected = new QRadioButton(QStringLiteral("Selected Display"), group);
    setControlId(m_all, All);
    setControlId(m_selected, SelectedDisplay);
    // The group is split in half. With a width of 150, half is 75: All sits at x 6 with width 67,
    // and Selected Display at x 75 with width 71.
    const int half = groupUnits.width() / 2;
    m_all->setGeometry(du.rect(6, 10, half - 8, 10));
    m_selected->setGeometry(du.rect(half, 10, half - 4, 10));
    for (QRadioButton* radio : {m_all, m_selected})
        radio->setFont(page.boldFont());

    m_picture = new CTestPatternCtrl(page.app(), &page);
    setControlId(m_picture, WallPicture);
    m_picture->setAccessibleName(QStringLiteral("Display Physical Layout"));
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->setKeyboardPicking(true);
    m_picture->setGeometry(du.rect(pictureUnits));

    CTavrinApp& app = page.app();
    // For example, a target of 0x85 checks All and highlights the cell of monitor 5.
    const bool all = (app.settings.CommandTarget.current & kAllBit) != 0;
    m_all->setChecked(all);
    m_selected->setChecked(!all);
    // The cell size comes from the picture's pixel size and is set before the highlighted cell is
    // looked up and drawn.
    SetCellSize(app, m_picture->width(), m_picture->height());
    m_picture->setHighlightedCell(CellIndexOfMonitorId(app, app.settings.CommandTarget.current & 0x7F));
    m_picture->redraw();

    connect(m_all, &QRadioButton::clicked, this, &TargetChooser::onAll);
    connect(m_selected, &QRadioButton::clicked, this, &TargetChooser::onSelected);
    connect(m_picture, &CTestPatternCtrl::released, this, &TargetChooser::onPictureReleased);
    connect(m_picture, &CTestPatternCtrl::cellChosen, this, &TargetChooser::pick);
}

void TargetChooser::setBit7(bool all)
{
    std::uint8_t& target = m_page.app().settings.CommandTarget.current;
    // Only bit 7 changes: 0x05 becomes 0x85 for All, and 0x85 goes back to 0x05, so the display
    // number is kept.
    target = all ? std::uint8_t(target | kAllBit) : std::uint8_t(target & ~kAllBit);
}

void TargetChooser::onAll()
{
    setBit7(m_all->isChecked());
    // The other radio is set explicitly so the two always show opposite states.
    m_selected->setChecked(!m_all->isChecked());
    m_picture->redraw();
}

void TargetChooser::onSelected()
{
    setBit7(!m_selected->isChecked());
    m_all->setChecked(!m_selected->isChecked());
    m_picture->redraw();
}

void TargetChooser::onPictureReleased(const QPoint& pos)
{
    // The point is mapped against the grid's left offset and a top of 0.
    const std::int32_t cell = CellAtPoint(m_page.app(), m_picture->gridLeft(), 0, pos);
    if (cell != kNoCell)
        pick(cell);
}

void TargetChooser::pick(std::int32_t cell)
{
    m_picture->setHighlightedCell(cell);
    m_picture->redraw();
    emit displayPicked();
}

} // namespace ordalis
