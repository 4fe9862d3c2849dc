#pragma once

#include "ui/base/platform.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace device {
class DeviceService;
} // namespace device

namespace ui {

class HeadingLabel;
class PasswordReveal;
class Selector;

// One installer lock (the keyboard lock, role 0, or user management, role 2): a masked digit
// field, with its eye to show the digits, until its password is verified, then the two-way choice
// of the setting it guards, written at once. The verification goes out as soon as the last digit is
// typed; whatever the answer, the field is emptied. The unlocked state is the session's, so every
// lock of the same role shows the same and a loss of the link locks them again. The service must
// outlive it; UI thread only.
class PasswordLock : public QWidget
{
    Q_OBJECT

public:
    PasswordLock(device::DeviceService &service, int role, QWidget *parent = nullptr);

    [[nodiscard]] int role() const { return m_role; }
    [[nodiscard]] bool isUnlocked() const;
    [[nodiscard]] QLineEdit *passwordField() const { return m_field; }
    [[nodiscard]] PasswordReveal *revealButton() const { return m_reveal; }
    [[nodiscard]] Selector *choice() const { return m_choice; }
    // Shows the field or the choice as the session's flag stands.
    void refresh();

Q_SIGNALS:
    void reportRequested(ui::Platform::MessageKind kind, const QString &key);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void typed(const QString &text);
    void verified(bool ok);
    void retranslate();

    QPointer<device::DeviceService> m_service;
    int m_role;
    int m_length;
    HeadingLabel *m_heading { nullptr };
    QLineEdit *m_field;
    PasswordReveal *m_reveal;
    Selector *m_choice;
};

} // namespace ui
