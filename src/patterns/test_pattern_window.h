#pragma once

#include "patterns/test_pattern_renderer.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QRect>
#include <QWidget>

#include <vector>

namespace ordalis {

// The rectangle that covers every screen: where the full-screen pattern window goes.
QRect virtualDesktop(const QList<QRect>& screens);

// Paints the current pattern over its whole area in device pixels, from one image drawn off
// screen: a one-pixel line stays one pixel at any scaling, and no paint shows half a pattern.
class CTestPatternCtrl2 final : public QWidget
{
public:
    static constexpr int kControlId = 1154;

    explicit CTestPatternCtrl2(int pattern, QWidget* parent = nullptr);

    int pattern() const { return m_pattern; }
    // A number outside the patterns is Black, and counts on from 0.
    void setPattern(int pattern);
    // The texts on the pattern last painted.
    const std::vector<PatternLabel>& labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pattern;
    // The last image drawn, kept while neither the pattern nor the size changes.
    QImage m_image;
    int m_imagePattern = -1;
    std::vector<PatternLabel> m_labels;
};

// The borderless window over the whole virtual desktop. A left click, Space or Enter shows the
// next pattern, a right click or Esc closes it; pattern() is the last one shown.
class CTestPatternDlg final : public QDialog
{
public:
    explicit CTestPatternDlg(int pattern, QWidget* parent = nullptr);

    int pattern() const { return m_control->pattern(); }
    CTestPatternCtrl2* control() const { return m_control; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void next();

    CTestPatternCtrl2* m_control;
};

} // namespace ordalis
