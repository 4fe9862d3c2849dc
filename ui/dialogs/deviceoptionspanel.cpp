#include "ui/dialogs/deviceoptionspanel.h"

#include "device/session/deviceservice.h"
#include "ui/dialogs/fielddropdown.h"
#include "ui/dialogs/presetsection.h"
#include "ui/dialogs/startupvolumes.h"
#include "ui/panels/fieldbind.h"
#include "ui/panels/headinglabel.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

// A drop-down over a field, named by the field's caption.
FieldDropDown *fieldDropDown(device::SessionTrees &trees, const QString &path, QWidget *parent)
{
    return new FieldDropDown(fieldCaptionKey(path), &trees, path, parent);
}

} // namespace

// A field added to the panel must be listed here too, or changing it will not bring up the notice.
// The list is built on the first call and shared by all panels.
const QStringList &DeviceOptionsPanel::trackedPaths()
{
    static const QStringList paths { QStringLiteral("system.mode"), QStringLiteral("system.mscEx"),
        QStringLiteral("system.spk"), QStringLiteral("system.autoSave"),
        QStringLiteral("music.initVol"), QStringLiteral("music.maxVol"),
        QStringLiteral("mic1.initVol"), QStringLiteral("mic1.maxVol"),
        QStringLiteral("effect.initVol"), QStringLiteral("effect.maxVol") };
    return paths;
}

DeviceOptionsPanel::DeviceOptionsPanel(
    device::DeviceService &service, QWidget *parent, std::chrono::milliseconds baselineDelay)
    : QWidget(parent)
    , m_service(&service)
    , m_volumes(new StartupVolumes(service.trees(), this))
    , m_startup(fieldDropDown(service.trees(), QStringLiteral("system.mode"), this))
    , m_autoSave(fieldDropDown(service.trees(), QStringLiteral("system.autoSave"), this))
    , m_musicEx(fieldDropDown(service.trees(), QStringLiteral("system.mscEx"), this))
    , m_speaker(fieldDropDown(service.trees(), QStringLiteral("system.spk"), this))
    , m_notice(new HeadingLabel(QStringLiteral("msg.unapplied_changes"), nullptr, this))
    , m_checker(new DirtyChecker(service.trees(), trackedPaths(), this, baselineDelay))
{
    setObjectName(QStringLiteral("device-control"));
    std::vector<FieldDropDown::Entry> startup { { PresetSection::kAutoStartup,
        QStringLiteral("Auto"), false } };
    for (std::size_t mode = 0; mode < device::ModeOperations::kModes.size(); ++mode) {
        const std::string_view name = device::ModeOperations::kModes[mode];
        startup.push_back(
            { int(mode), QString::fromLatin1(name.data(), qsizetype(name.size())), false });
    }
    m_startup->setEntries(std::move(startup));
    m_autoSave->setEntries(FieldDropDown::fieldEntries(QStringLiteral("system.autoSave")));
    m_musicEx->setEntries(FieldDropDown::fieldEntries(QStringLiteral("system.mscEx")));
    refreshSpeakers();

    auto *grid = new QGridLayout(this);
    grid->addWidget(new HeadingLabel(QStringLiteral("sys.volumeSettings"), nullptr, this), 0, 0);
    grid->addWidget(m_volumes, 1, 0);
    auto *right = new QVBoxLayout;
    right->addWidget(m_startup);
    right->addWidget(m_autoSave);
    right->addWidget(m_musicEx);
    right->addWidget(m_speaker);
    right->addWidget(m_notice);
    right->addStretch(1);
    grid->addWidget(new HeadingLabel(QStringLiteral("sys.startupSettings"), nullptr, this), 0, 1);
    grid->addLayout(right, 1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    m_notice->setWordWrap(true);
    m_notice->setVisible(false);
    connect(m_checker, &DirtyChecker::dirtyChanged, m_notice, &QWidget::setVisible);
    // The speaker names arrive with each synchronisation.
    connect(&service, &device::DeviceService::deviceInfoChanged, this,
        &DeviceOptionsPanel::refreshSpeakers);
}

void DeviceOptionsPanel::refreshSpeakers()
{
    if (!m_service)
        return;
    std::vector<FieldDropDown::Entry> entries;
    const QStringList &names = m_service->speakerNames();
    // A name's position is the value written to the field, so the order of the names matters. With
    // three names and a field value of 5, no entry is selected.
    for (qsizetype i = 0; i < names.size(); ++i)
        entries.push_back({ int(i), names.at(i), false });
    m_speaker->setEntries(std::move(entries));
}

void DeviceOptionsPanel::showEvent(QShowEvent *event)
{
    refreshSpeakers();
    QWidget::showEvent(event);
}

} // namespace ui
