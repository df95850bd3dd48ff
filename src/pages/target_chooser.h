#pragma once

#include <QObject>
#include <QRect>

#include <cstdint>

class QRadioButton;

namespace ordalis {

class CPageFrame;
class CTestPatternCtrl;

// "Apply to" All or Selected Display, and the wall picture that picks the display: what the
// adjustment and test pattern pages send to (CommandTarget: bit 7 all, bits 0-6 the display).
class TargetChooser final : public QObject
{
    Q_OBJECT

public:
    enum Control { SelectedDisplay = 1145, All = 1146, WallPicture = 1144 };

    // Puts the group, its radios and the picture on the page at the given dialog units, set
    // from CommandTarget with its display highlighted.
    TargetChooser(CPageFrame& page, const QRect& groupUnits, const QRect& pictureUnits);

    CTestPatternCtrl* picture() const { return m_picture; }

signals:
    // A display was picked in the picture (not a gap, not outside the grid).
    void displayPicked();

private:
    void onAll();
    void onSelected();
    void onPictureReleased(const QPoint& pos);
    void pick(std::int32_t cell);
    void setBit7(bool all);

    CPageFrame& m_page;
    QRadioButton* m_all;
    QRadioButton* m_selected;
    CTestPatternCtrl* m_picture;
};

} // namespace ordalis
