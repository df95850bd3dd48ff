#pragma once

#include <QAbstractButton>
#include <QDialog>

#include <array>

class QLabel;

namespace ordalis {

class CTavrinApp;

enum class CommandSetsControl : int {
    Exit = 2,
    FirstCell = 1025, // cells 0-41 are 1025-1066, cells 42-54 are 1088-1100
    HiddenCell = 1101,
    Help = 1102,
};

// The id of catalogue cell 0-54 (1101 for 55, the template's hidden cell).
int commandCellId(int index);

// One cell of the grid: a bordered, centred code that can take the focus and be pressed.
class CommandCell final : public QAbstractButton
{
    Q_OBJECT

public:
    CommandCell(int index, const QString& text, QWidget* parent);
    int index() const { return m_index; }

signals:
    // The pointer came over the cell, a button was pressed on it, or it took the focus.
    void pointed(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int m_index;
};

// "Command Sets": the command catalogue as a grid of codes, the help of the one under the pointer,
// and a pick that hands a code to the console. exec() gives 1 for a command that reads and
// writes, 2 for a read only one, 3 for a write only one, and 0 when closed without a pick.
class CCMDBox final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCells = 55;
    static constexpr int kPerRow = 7;
    static constexpr int kNoHelp = 255;

    explicit CCMDBox(CTavrinApp& app, QWidget* parent = nullptr);

    // The cell whose help is shown, kNoHelp at first.
    int helpIndex() const { return m_helpIndex; }

private:
    void showHelp(int index);
    void pick(int index);

    CTavrinApp& m_app;
    int m_modelRow = 0;
    int m_helpIndex = kNoHelp;
    QLabel* m_help = nullptr;
};

} // namespace ordalis
