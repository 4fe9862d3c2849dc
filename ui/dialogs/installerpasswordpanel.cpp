/*
 * Stacks a title, the lock section and the password form, and turns the reports of both into one
 * notice signal. The parts talk to the service themselves; this panel only lays them out and
 * passes their message keys on.
 */
#include "ui/dialogs/installerpasswordpanel.h"

#include "ui/dialogs/locksection.h"
#include "ui/dialogs/passwordchangeform.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace ui {

InstallerPasswordPanel::InstallerPasswordPanel(device::DeviceService &service, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_locks(new LockSection(service, this))
    , m_form(new PasswordChangeForm(service, this))
{
    setObjectName(QStringLiteral("password-config"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_locks);
    layout->addWidget(m_form);
    layout->addStretch(1);
    // The message kind is dropped here, so warnings and other reports reach the page alike.
    const auto notice
        = [this](Platform::MessageKind, const QString &key) { Q_EMIT noticeRequested(key); };
    connect(m_locks, &LockSection::reportRequested, this, notice);
    connect(m_form, &PasswordChangeForm::reportRequested, this, notice);
    retranslate();
}

void InstallerPasswordPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void InstallerPasswordPanel::retranslate()
{
    // Only the title is this panel's own text; the form re-reads its captions on its own language
    // event.
    m_title->setText(text::text(u"menu.device.passwordConfig"));
}

} // namespace ui
