#pragma once

#include "pages/page_frame.h"
#include "rules/value_page_rules.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ordalis {

class IntervalTimer;
class TargetChooser;

// What the colour and the video wall adjustment pages share: the target chooser, the rows of
// their table in two columns (label, decrease arrow, value field, increase arrow), Refresh with
// its progress caption, "Auto Refresh" and its one-shot timer. The rules are the page's table.
class CValuePage : public CPageFrame
{
    Q_OBJECT

public:
    enum Control { Refresh = 1069, AutoRefresh = 1011 };

    // The rows before firstRight go in the left column, the others in the right one, starting
    // beside row rightFrom of the left.
    CValuePage(UiContext& ui, PageNumber number, const ValuePage& page, int firstRight, int rightFrom,
        QWidget* parent = nullptr);
    ~CValuePage() override;

    ValuePageRules& rules() { return m_rules; }
    // The arrows show the available look.
    bool arrowsAvailable(int rowIndex) const { return m_available[std::size_t(rowIndex)]; }

private:
    struct RowControls
    {
        QLabel* label = nullptr;
        QPushButton* decrease = nullptr;
        QLineEdit* value = nullptr;
        QPushButton* increase = nullptr;
    };

    void addRow(int index, const QRect& units);
    void showField(const ValueRow& row);
    void showArrows();
    void onRefresh();
    void onAutoRefreshToggled(bool checked);
    void startAutoRefreshIfOn();
    int indexOf(const ValueRow& row) const;

    ValuePageRules m_rules;
    TargetChooser* m_target = nullptr;
    std::vector<RowControls> m_rows;
    std::vector<bool> m_available;
    QPushButton* m_refresh = nullptr;
    QCheckBox* m_autoRefresh = nullptr;
    std::unique_ptr<IntervalTimer> m_autoRefreshTimer;
};

} // namespace ordalis
