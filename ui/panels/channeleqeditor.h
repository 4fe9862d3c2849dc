#pragma once

#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpanel.h"

#include <QPointer>
#include <QWidget>

#include <string>

namespace device {
class DeviceService;
}

namespace ui {

class EqPageServices;

// One channel's equalizer: the response curve over the row of bars, bound to a section of the
// device service's active tree ("music", "lr", …). Every edit is stored in the tree and written
// to the processor at once; a new or reloaded tree rebinds the bands. UI thread only.
class ChannelEqEditor : public QWidget
{
    Q_OBJECT

public:
    ChannelEqEditor(EqPageServices &services, device::DeviceService &service, std::string section,
        QWidget *parent = nullptr);

    // Reads the section's bands and filters from the active tree again.
    void rebind();

    [[nodiscard]] EqCurveView *curve() const { return m_curve; }
    [[nodiscard]] EqPanel *panel() const { return m_panel; }

private:
    [[nodiscard]] std::string fieldPath(const std::string &member) const
    {
        return m_section + '.' + member;
    }
    [[nodiscard]] bool hasField(const std::string &member) const;
    void writeBand(int position);
    void writeFilter(const char *member, int frequency);

    QPointer<device::DeviceService> m_service;
    std::string m_section;
    EqCurveView *m_curve = nullptr;
    EqPanel *m_panel = nullptr;
};

} // namespace ui
