#include "patterns/test_pattern_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace ordalis {

QRect virtualDesktop(const QList<QRect>& screens)
{
    QRect all;
    for (const QRect& screen : screens)
        all = all.united(screen);
    return all;
}

namespace {

int drawnPattern(int pattern)
{
    return pattern >= 0 && pattern < kTestPatternCount ? pattern : 0;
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
}

void CTestPatternCtrl2::setPattern(int pattern)
{
    m_pattern = drawnPattern(pattern);
    update();
}

void CTestPatternCtrl2::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (m_image.size() != pixels || m_imagePattern != m_pattern) {
        RenderedPattern rendered = renderTestPattern(m_pattern, pixels);
        m_imagePattern = m_pattern;
        m_image = std::move(rendered.image);
        m_labels = std::move(rendered.labels);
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
    setGeometry(virtualDesktop(screens));
}

void CTestPatternDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_control->setGeometry(rect());
}

void CTestPatternDlg::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_control->setPattern(m_control->pattern() + 1);
    else if (event->button() == Qt::RightButton)
        reject();
}

} // namespace ordalis
