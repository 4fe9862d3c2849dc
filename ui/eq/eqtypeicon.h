#pragma once

#include "model/eq/eqband.h"

#include <QAbstractButton>
#include <QColor>

namespace ui {

// One of an EQ bar's three filter-type icons (peaking, low shelf, high shelf): a small drawn
// response shape, highlighted in the accent colour while it is the band's type. Owned by its
// bar; UI thread.
class EqTypeIcon : public QAbstractButton
{
    Q_OBJECT

public:
    EqTypeIcon(model::FilterType type, QWidget *parent = nullptr);

    [[nodiscard]] model::FilterType filterType() const { return m_type; }
    void setAccent(const QColor &accent);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    model::FilterType m_type;
    QColor m_accent;
};

} // namespace ui
