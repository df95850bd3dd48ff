/*
 * Shows the test patterns in a frameless dialog stretched over the union of all screens. The
 * dialog owns one CTestPatternCtrl2 sized to its whole rectangle. The control ignores the mouse,
 * so clicks and keys reach the dialog. The dialog steps or closes, and stepping sets the control's
 * pattern, which is re-rendered only at the next paint.
 */
#include "patterns/test_pattern_window.h"

#include "rules/test_pattern_buttons.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace ordalis {

QRect virtualDesktop(const QList<QRect>& screens)
{
    // Uniting with the null QRect yields the other rectangle, so an empty list gives a null QRect.
    QRect all;
    for (const QRect& screen : screens)
        all = all.united(screen);
    return all;
}

namespace {

// Matches renderTestPattern's clamp, so pattern() always reports the number on screen.
int drawnPattern(int pattern)
{
    return pattern >= 0 && pattern < kTestPatternCount ? pattern : 0;
}

// The pattern's name as its button on the page gives it.
QString patternName(int pattern)
{
    // A pattern with no button gets an empty name.
    for (const ComputerPatternButton& button : computerPatternButtons()) {
        if (button.pattern == pattern)
            return QString::fromLatin1(button.caption);
    }
    return {};
}

} // namespace

CTestPatternCtrl2::CTestPatternCtrl2(int pattern, QWidget* parent)
    : QWidget(parent), m_pattern(drawnPattern(pattern))
{
    setObjectName(QStringLiteral("ctl_%1").arg(kControlId));
    // Clicks go to the window, which steps and closes.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Test pattern"));
    setAccessibleDescription(patternName(m_pattern));
}

void CTestPatternCtrl2::setPattern(int pattern)
{
    m_pattern = drawnPattern(pattern);
    setAccessibleDescription(patternName(m_pattern));
    update();
}

void CTestPatternCtrl2::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // Device pixels, rounded: 1280 logical pixels at a ratio of 1.5 give 1920.
    const QSize pixels(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    // m_imagePattern starts at -1, so the first paint always renders.
    if (m_image.size() != pixels || m_imagePattern != m_pattern) {
        RenderedPattern rendered = renderTestPattern(m_pattern, pixels);
        m_imagePattern = m_pattern;
        m_image = std::move(rendered.image);
        m_labels = std::move(rendered.labels);
        // With the ratio set, the image is drawn at one image pixel per device pixel.
        m_image.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}

CTestPatternDlg::CTestPatternDlg(int pattern, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), m_control(new CTestPatternCtrl2(pattern, this))
{
    setAccessibleName(QStringLiteral("Test Pattern from Computer"));
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    // Setting the geometry triggers resizeEvent, which fits the control to it.
    setGeometry(virtualDesktop(screens));
}

void CTestPatternDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_control->setGeometry(rect());
}

void CTestPatternDlg::next()
{
    // From 11 the step gives 12, which setPattern turns into 0, so the sequence wraps.
    m_control->setPattern(m_control->pattern() + 1);
}

void CTestPatternDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        next();
    else if (event->button() == Qt::RightButton)
        reject();
}

// The keyboard's left click: without a mouse the patterns can still be stepped through. Esc
// closes, as in every dialog.
void CTestPatternDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Any modifier other than the keypad one leaves the key to QDialog; the keypad Enter
        // carries KeypadModifier and still steps.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        next();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ordalis
