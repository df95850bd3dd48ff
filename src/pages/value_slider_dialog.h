#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QRadioButton;
class QSlider;

namespace ordalis {

struct ConsoleState;

enum class ValueSliderControl : int {
    Ok = 1,
    Cancel = 2,
    Value = 1025,
    StepUp = 1087,
    StepDown = 1088,
    Decimal = 1120,
    Hexadecimal = 1121,
    Slider = 1130,
};

// "Value Slider Control": the console's value byte on a slider from 0 to 255 with a step down
// and a step up, shown in decimal or hexadecimal. "OK" stores the value and the form in the
// console state; "Cancel" leaves it as it was.
class CVALUEBOX final : public QDialog
{
    Q_OBJECT

public:
    explicit CVALUEBOX(ConsoleState& console, QWidget* parent = nullptr);

    std::uint8_t value() const { return m_value; }
    bool hexadecimal() const { return m_hexadecimal; }

public slots:
    void accept() override;

private:
    void setValue(int value);
    void setHexadecimal(bool hexadecimal);
    void showValue();

    ConsoleState& m_console;
    std::uint8_t m_value = 0;
    bool m_hexadecimal = false;
    QLabel* m_text = nullptr;
    QSlider* m_slider = nullptr;
};

} // namespace ordalis
