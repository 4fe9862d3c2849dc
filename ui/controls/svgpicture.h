#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace ui {

// A vector picture (logo, icon) drawn sharp at any size and pixel ratio: it keeps the picture's
// proportions, as high as the widget allows and centred. The widget's size follows
// setPictureHeight(), so layouts that scale with the window scale the picture too. UI thread.
class SvgPicture : public QWidget
{
    Q_OBJECT

public:
    explicit SvgPicture(const QString &path, QWidget *parent = nullptr);

    [[nodiscard]] bool isValid() const { return m_renderer.isValid(); }
    // Fixes the widget to this height and the width that keeps the picture's proportions.
    void setPictureHeight(int height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
};

} // namespace ui
