/*
 * Runs a modal dialog that edits the console's value byte. It works on a copy of the value and of
 * the decimal or hexadecimal choice, taken from the console state when it opens. The slider and
 * the two step buttons all go through setValue, which keeps the slider and the big label in step.
 * The radios switch only how the label shows the value. OK writes both copies back to the console
 * state; Cancel and the close button leave it untouched.
 */
#include "pages/value_slider_dialog.h"

#include "app/wall_model.h"
#include "widgets/artwork.h"
#include "widgets/control_id.h"
#include "widgets/dialog_units.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace ordalis {

namespace {

// The slider's upper bound and the limit of the step up button, so the value always fits a byte.
constexpr int kLargestValue = 255;

QPushButton* stepButton(QWidget* parent, ValueSliderControl id, artwork::StepDirection direction,
    const QString& name, const QRect& rect)
{
    auto* button = new QPushButton(parent);
    setControlId(button, id);
    // The arrows are always drawn in their available look, because both steps stay clickable.
    const QPixmap arrow = artwork::stepArrow(direction, true);
    button->setIcon(QIcon(arrow));
    // The icon size is the pixmap's device-independent size, so a high-density pixmap is not shown
    // at double size.
    button->setIconSize(arrow.deviceIndependentSize().toSize());
    button->setAccessibleName(name);
    button->setGeometry(rect);
    return button;
}

} // namespace

CVALUEBOX::CVALUEBOX(ConsoleState& console, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_console(console),
      m_value(console.valueByte),
      m_hexadecimal(console.hexValue != 0)
{
    setWindowTitle(QStringLiteral("Value Slider Control"));
    setModal(true);
    const QFont dialogFont = DialogUnits::dialogFont();
    setFont(dialogFont);
    const DialogUnits units(dialogFont);
    setFixedSize(units.size(200, 104));

    auto* decimal = new QRadioButton(QStringLiteral("Decimal"), this);
    setControlId(decimal, ValueSliderControl::Decimal);
    decimal->setGeometry(units.rect(20, 8, 60, 10));
    auto* hexadecimal = new QRadioButton(QStringLiteral("Hexadecimal"), this);
    setControlId(hexadecimal, ValueSliderControl::Hexadecimal);
    hexadecimal->setGeometry(units.rect(110, 8, 70, 10));
    (m_hexadecimal ? hexadecimal : decimal)->setChecked(true);
    connect(decimal, &QRadioButton::clicked, this, [this] { setHexadecimal(false); });
    connect(hexadecimal, &QRadioButton::clicked, this, [this] { setHexadecimal(true); });

    m_text = new QLabel(this);
    setControlId(m_text, ValueSliderControl::Value);
    m_text->setFont(DialogUnits::boldDialogFont(10));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setGeometry(units.rect(60, 22, 80, 22));

    stepButton(this, ValueSliderControl::StepDown, artwork::StepDirection::Decrease,
        QStringLiteral("One step down"), units.rect(8, 50, 24, 18));
    m_slider = new QSlider(Qt::Horizontal, this);
    setControlId(m_slider, ValueSliderControl::Slider);
    m_slider->setRange(0, kLargestValue);
    // The value is set before valueChanged is connected, so this initial value does not run
    // setValue.
    m_slider->setValue(m_value);
    m_slider->setAccessibleName(QStringLiteral("Value"));
    m_slider->setGeometry(units.rect(36, 52, 128, 14));
    stepButton(this, ValueSliderControl::StepUp, artwork::StepDirection::Increase,
        QStringLiteral("One step up"), units.rect(168, 50, 24, 18));
    connect(m_slider, &QSlider::valueChanged, this, &CVALUEBOX::setValue);
    connect(
        findControl<QPushButton>(this, ValueSliderControl::StepDown), &QPushButton::clicked, this, [this] {
            // At 0 the step down does nothing, and at 255 the step up does nothing, so the byte
            // never wraps.
            if (m_value > 0)
                setValue(m_value - 1);
        });
    connect(findControl<QPushButton>(this, ValueSliderControl::StepUp), &QPushButton::clicked, this, [this] {
        if (m_value < kLargestValue)
            setValue(m_value + 1);
    });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setControlId(ok, ValueSliderControl::Ok);
    ok->setDefault(true);
    ok->setGeometry(units.rect(44, 82, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CVALUEBOX::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    setControlId(cancel, ValueSliderControl::Cancel);
    cancel->setGeometry(units.rect(106, 82, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    showValue();
}

void CVALUEBOX::accept()
{
    // Only OK copies the working value and form back into the console state.
    m_console.valueByte = m_value;
    m_console.hexValue = m_hexadecimal ? 1 : 0;
    QDialog::accept();
}

void CVALUEBOX::setValue(int value)
{
    m_value = std::uint8_t(value);
    // When the change came from the slider, the values already match and the slider is left alone.
    // A step button changes the slider, which calls setValue once more with an equal value and
    // stops there.
    if (m_slider->value() != value)
        m_slider->setValue(value);
    showValue();
}

void CVALUEBOX::setHexadecimal(bool hexadecimal)
{
    m_hexadecimal = hexadecimal;
    showValue();
}

void CVALUEBOX::showValue()
{
    // There is no padding: 200 shows as "C8" or "200", and 10 as "A" or "10".
    m_text->setText(m_hexadecimal ? QString::number(m_value, 16).toUpper() : QString::number(m_value));
}

} // namespace ordalis
