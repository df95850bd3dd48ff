#pragma once

#include <QDialog>

class QListWidget;

namespace ordalis {

struct ConsoleState;

enum class DataLogControl : int {
    Exit = 2,
    Title = 1026,
    List = 1134,
};

// The console's data log: what was sent last and every frame received since, one line each.
class RCVBox final : public QDialog
{
    Q_OBJECT

public:
    explicit RCVBox(const ConsoleState& console, QWidget* parent = nullptr);

    // The width the list scrolls over: its widest line and one average character more.
    int horizontalExtent() const { return m_extent; }

private:
    QListWidget* m_list = nullptr;
    int m_extent = 0;
};

} // namespace ordalis
