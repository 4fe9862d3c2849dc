/*
 * Lays out the dialog's sections and links them through a dirty checker over the tracked fields.
 * The checker's dirtyChanged shows and hides the notice; a successful preset write resets its
 * initial values, and when it reports a retaken baseline, the preset section is set to the
 * service's current mode. Reports, loading and profile requests from the sections are passed on as
 * the panel's own signals, so the owner need not connect to the sections.
 */
#include "ui/dialogs/systempanel.h"

#include "device/session/deviceservice.h"
#include "ui/controls/clickonly.h"
#include "ui/dialogs/locksection.h"
#include "ui/dialogs/passwordchangeform.h"
#include "ui/dialogs/presetsection.h"
#include "ui/dialogs/startupvolumes.h"
#include "ui/panels/headinglabel.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace ui {

// Six of these repeat the paths of StartupVolumes::kChannels: a channel added there is not tracked
// until its paths are added here too. The list is built on the first call, and the reference stays
// valid for the rest of the run.
const QStringList &SystemPanel::trackedPaths()
{
    static const QStringList paths { QStringLiteral("system.mode"), QStringLiteral("music.initVol"),
        QStringLiteral("music.maxVol"), QStringLiteral("mic1.initVol"),
        QStringLiteral("mic1.maxVol"), QStringLiteral("effect.initVol"),
        QStringLiteral("effect.maxVol") };
    return paths;
}

SystemPanel::SystemPanel(
    device::DeviceService &service, QWidget *parent, std::chrono::milliseconds baselineDelay)
    : QWidget(parent)
    , m_service(&service)
    , m_volumes(new StartupVolumes(service.trees(), this))
    , m_presets(new PresetSection(service, this))
    , m_locks(new LockSection(service, this))
    , m_form(new PasswordChangeForm(service, this))
    , m_notice(new HeadingLabel(QStringLiteral("msg.unapplied_changes"), nullptr, this))
    , m_version(new QLabel(this))
    , m_license(new QPushButton(this))
    , m_checker(new DirtyChecker(service.trees(), trackedPaths(), this, baselineDelay))
{
    setObjectName(QStringLiteral("panel-system"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_volumes, 0, 0, 2, 1);
    grid->addWidget(m_presets, 0, 1);
    grid->addWidget(m_locks, 0, 2);
    grid->addWidget(m_form, 1, 1, 1, 2);
    auto *versionRow = new QHBoxLayout;
    versionRow->addStretch(1);
    versionRow->addWidget(m_version);
    versionRow->addWidget(m_license);
    grid->addLayout(versionRow, 2, 0, 1, 3);
    // The notice has a row of its own, the dialog's whole width: one line in either language at
    // any window size (it is some 34 text sizes long, the box 58 wide).
    grid->addWidget(m_notice, 3, 0, 1, 3);
    // Of 1000 px, spacing aside, the columns get about 400, 300 and 300, as long as no section
    // needs more.
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 3);
    // Only this row stretches, so spare height goes to it and the rows below stay as high as they
    // ask.
    grid->setRowStretch(0, 1);

    // Its line is kept free while it hides, so that nothing above jumps when an edit brings it
    // up.
    QSizePolicy keepRoom = m_notice->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_notice->setSizePolicy(keepRoom);
    m_notice->setVisible(false);
    m_license->setFlat(true);
    QFont link = m_license->font();
    link.setUnderline(true);
    m_license->setFont(link);
    ClickOnly::apply(m_license);

    connect(m_checker, &DirtyChecker::dirtyChanged, m_notice, &QWidget::setVisible);
    connect(m_checker, &DirtyChecker::baselineRetaken, this, [this] {
        // The service is held by a QPointer, which turns null if it is destroyed before the panel.
        if (m_service)
            m_presets->setSelectedMode(m_service->currentMode());
    });
    connect(
        m_presets, &PresetSection::writeSucceeded, m_checker, &DirtyChecker::resetInitialValues);
    connect(m_presets, &PresetSection::reportRequested, this, &SystemPanel::reportRequested);
    connect(m_presets, &PresetSection::loadingRequested, this, &SystemPanel::loadingRequested);
    connect(m_presets, &PresetSection::loadingCloseRequested, this,
        &SystemPanel::loadingCloseRequested);
    connect(
        m_presets, &PresetSection::openProfileRequested, this, &SystemPanel::openProfileRequested);
    connect(
        m_presets, &PresetSection::saveProfileRequested, this, &SystemPanel::saveProfileRequested);
    connect(m_locks, &LockSection::reportRequested, this, &SystemPanel::reportRequested);
    connect(m_form, &PasswordChangeForm::reportRequested, this, &SystemPanel::reportRequested);
    connect(m_license, &QPushButton::clicked, this, &SystemPanel::licenseRequested);
    // Sets the first texts; after this only a language change calls it again.
    retranslate();
}

void SystemPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void SystemPanel::retranslate()
{
    // Without the service the version line keeps the text it has; the link is set either way.
    if (m_service) {
        const device::BuildVersionInfo &info = m_service->buildInfo().buildVersionInfo();
        m_version->setText(QStringLiteral("Built at ") + info.buildDate + u' ' + info.hash);
    }
    m_license->setText(text::text(u"sys.licenseInfo"));
    // Reads back the text just set, so it has to follow setText().
    m_license->setAccessibleName(m_license->text());
}

} // namespace ui
