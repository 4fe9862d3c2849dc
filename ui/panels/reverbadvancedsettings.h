#pragma once

#include <QWidget>

class QColor;

namespace device {
class SessionTrees;
}

namespace ui {

class PanelBuilder;

// The custom reverb's early and late reflections and the lower controls (space, density,
// damping), bound to the active tree's effect section and written at once like the panel's own
// controls. The content of the dialog that the effect panel's "Advanced" opens. UI thread; the
// trees must outlive it.
class ReverbAdvancedSettings : public QWidget
{
    Q_OBJECT

public:
    explicit ReverbAdvancedSettings(device::SessionTrees &trees, QWidget *parent = nullptr);

    [[nodiscard]] PanelBuilder &builder() const { return *m_builder; }
    void setAccentColor(const QColor &color);
    // Shows every value again (after a model's values were put in place without announcement).
    void refresh();

private:
    PanelBuilder *m_builder;
};

} // namespace ui
