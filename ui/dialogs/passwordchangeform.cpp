/*
 * Takes an old, a new and a repeated password, sends them to the service as one request and turns
 * the answer into a report for the dialog around it. The chosen type sets the length limit of the
 * three fields through applyLength(), and each edit is filtered to digits. submitPasswordChange()
 * lets one request run at a time; its callback frees the form, masks the fields and then keeps,
 * clears or resets them by the answer. Texts are written by retranslate(), at construction and at
 * each language change.
 */
#include "ui/dialogs/passwordchangeform.h"

#include "device/session/deviceservice.h"
#include "device/session/passwordform.h"
#include "ui/base/logging.h"
#include "ui/controls/selector.h"
#include "ui/dialogs/passwordreveal.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

namespace {

// In the order of the Field enum: one index picks the key, the label, the field and the eye of a
// row.
constexpr std::array<const char16_t *, 3> kFieldKeys
    = { u"sys.oldPassword", u"sys.newPassword", u"sys.confirmPassword" };

} // namespace

PasswordChangeForm::PasswordChangeForm(device::DeviceService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(&service)
    , m_heading(new QLabel(this))
    , m_typeLabel(new QLabel(this))
    , m_type(new Selector(Selector::Look::Radio, Qt::Horizontal, this))
    , m_modify(new QPushButton(this))
{
    setObjectName(QStringLiteral("password-modification"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_heading, 0, 0, 1, 2);
    grid->addWidget(m_typeLabel, 1, 0);
    grid->addWidget(m_type, 1, 1);
    m_type->addItem(QStringLiteral("sys.keyboardLock"));
    m_type->addItem(QStringLiteral("sys.roleManagement"));
    m_type->setSelectedIndex(0);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_labels[i] = new QLabel(this);
        m_fields[i] = new QLineEdit(this);
        m_fields[i]->setEchoMode(QLineEdit::Password);
        m_fields[i]->setInputMethodHints(
            Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        m_reveals[i] = new PasswordReveal(m_fields[i], this);
        m_labels[i]->setBuddy(m_fields[i]);
        grid->addWidget(m_labels[i], 2 + int(i), 0);
        auto *entry = new QHBoxLayout;
        entry->setSpacing(0);
        entry->addWidget(m_fields[i], 1);
        entry->addWidget(m_reveals[i]);
        grid->addLayout(entry, 2 + int(i), 1);
        QLineEdit *field = m_fields[i];
        // textEdited fires for the user's edits only, so writing the filtered text back with
        // setText() does not call this again. A letter typed after 12 leaves 12.
        connect(field, &QLineEdit::textEdited, this, [field](const QString &text) {
            const QString digits = device::PasswordForm::filterDigits(text);
            if (digits != text)
                field->setText(digits);
        });
    }
    grid->addWidget(m_modify, 5, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    // Made before the fields, the button would come before them on Tab.
    setTabOrder(m_reveals.back(), m_modify);
    connect(m_type, &Selector::selectedIndexChanged, this, &PasswordChangeForm::applyLength);
    connect(m_modify, &QPushButton::clicked, this, &PasswordChangeForm::submitPasswordChange);
    applyLength();
    retranslate();
}

int PasswordChangeForm::type() const
{
    // Index 1 is the user management password; anything else, no selection included, counts as the
    // keyboard lock.
    return m_type->selectedIndex() == 1 ? 1 : 0;
}

void PasswordChangeForm::applyLength()
{
    const int length = device::PasswordForm::passwordLength(type());
    // setMaxLength() also cuts text already in the field, so a change to a shorter password drops
    // the surplus digits.
    for (QLineEdit *field : m_fields)
        field->setMaxLength(length);
}

void PasswordChangeForm::submitPasswordChange()
{
    // The method is public, so a disabled button alone would not stop a second request; m_busy
    // does.
    if (m_busy || !m_service)
        return;
    device::PasswordModification form { type(), m_fields[OldPassword]->text(),
        m_fields[NewPassword]->text(), m_fields[ConfirmPassword]->text() };
    m_busy = true;
    m_modify->setEnabled(false);
    // With the form as context the callback does not run once the form is gone, so it can use the
    // members without a check.
    QCoro::connect(m_service->submitPasswordChange(std::move(form)), this,
        [this](const device::Result<device::SessionOutcome> &result) {
            m_busy = false;
            m_modify->setEnabled(true);
            // Every attempt masks the digits again, whatever its answer.
            for (PasswordReveal *reveal : m_reveals)
                reveal->setChecked(false);
            if (!result) {
                // The link failed underneath; the form stays as typed for another try.
                qCWarning(lcUi).noquote() << "password change not answered:" << result.error();
                return;
            }
            // The fields are emptied before the report goes out, so no digits are left in them
            // while the user reads the message.
            if (result.value() == device::SessionOutcome::PasswordChanged)
                resetPasswordForm();
            else
                clearFields();
            // Every result of the form is a warning, success included.
            Q_EMIT reportRequested(
                Platform::MessageKind::Warning, device::messageKey(result.value()));
        });
}

void PasswordChangeForm::resetPasswordForm()
{
    m_type->setSelectedIndex(0);
    // Called directly too, since the selection may have been 0 already and then there is no change
    // to signal.
    applyLength();
    clearFields();
    for (PasswordReveal *reveal : m_reveals)
        reveal->setChecked(false);
}

void PasswordChangeForm::clearFields()
{
    for (QLineEdit *field : m_fields)
        field->clear();
}

void PasswordChangeForm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PasswordChangeForm::retranslate()
{
    m_heading->setText(text::text(u"sys.passwordModification"));
    const QString typeText = text::text(u"sys.passwordType");
    m_typeLabel->setText(typeText);
    m_type->setAccessibleName(typeText);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const QString label = text::text(kFieldKeys[i]);
        m_labels[i]->setText(label);
        m_fields[i]->setAccessibleName(label);
    }
    m_modify->setText(text::text(u"sys.modify"));
    m_modify->setAccessibleName(m_modify->text());
}

} // namespace ui
