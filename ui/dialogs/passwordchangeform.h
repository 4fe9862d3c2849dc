#pragma once

#include "ui/base/platform.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace device {
class DeviceService;
}

namespace ui {

class PasswordReveal;
class Selector;

// The change form of the installer passwords: which password (keyboard lock or user
// management), old, new and confirmation fields (masked, digits only, as long as the chosen
// password, each with its eye to show the digits) and Modify. The processor checks the old password
// itself, so no verification is needed first. A refused or failed change empties the fields; a done
// one resets the form. Shared by the System and the installer password dialogs. The service must
// outlive it; UI thread only.
class PasswordChangeForm : public QWidget
{
    Q_OBJECT

public:
    enum Field { OldPassword, NewPassword, ConfirmPassword };

    explicit PasswordChangeForm(device::DeviceService &service, QWidget *parent = nullptr);

    [[nodiscard]] int type() const;
    [[nodiscard]] Selector *typeChoice() const { return m_type; }
    [[nodiscard]] QLineEdit *field(Field which) const { return m_fields[std::size_t(which)]; }
    [[nodiscard]] PasswordReveal *revealButton(Field which) const
    {
        return m_reveals[std::size_t(which)];
    }
    [[nodiscard]] QPushButton *modifyButton() const { return m_modify; }

    void submitPasswordChange();
    // Keyboard lock, empty and masked fields.
    void resetPasswordForm();

Q_SIGNALS:
    void reportRequested(ui::Platform::MessageKind kind, const QString &key);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyLength();
    void clearFields();
    void retranslate();

    QPointer<device::DeviceService> m_service;
    QLabel *m_heading;
    QLabel *m_typeLabel;
    Selector *m_type;
    std::array<QLabel *, 3> m_labels {};
    std::array<QLineEdit *, 3> m_fields {};
    std::array<PasswordReveal *, 3> m_reveals {};
    QPushButton *m_modify;
    bool m_busy = false;
};

} // namespace ui
