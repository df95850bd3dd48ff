#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace ordalis {

// A push button drawn as a picture alone, its caption inside the picture. The caption is still
// its text, so assistive tools name it; it takes focus from Tab, draws a focus frame over the
// picture and is pressed with Space or Enter.
class PictureButton : public QAbstractButton
{
    Q_OBJECT

public:
    PictureButton(const QString& caption, const QPixmap& picture, QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_picture;
};

} // namespace ordalis
