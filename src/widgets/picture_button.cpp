/*
 * A button whose face is a single pixmap, with its caption kept as the button text instead of
 * being drawn. Its size hint is the pixmap's logical size. Painting draws the pixmap and, while
 * the button has focus, a style focus frame inset by 2 pixels. Return and Enter click it as Space
 * does.
 */
#include "widgets/picture_button.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace ordalis {

PictureButton::PictureButton(const QString& caption, const QPixmap& picture, QWidget* parent)
    : QAbstractButton(parent), m_picture(picture)
{
    setText(caption);
    // With Tab focus only, a mouse click does not move the focus to the button.
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

QSize PictureButton::sizeHint() const
{
    // The logical size is used, so a pixmap made at a higher device pixel ratio does not ask for a
    // larger button.
    return m_picture.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    // Space presses through QAbstractButton; Enter presses a button that has the focus too.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace ordalis
