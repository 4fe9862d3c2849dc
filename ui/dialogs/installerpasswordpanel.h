#pragma once

#include <QWidget>

class QLabel;

namespace device {
class DeviceService;
}

namespace ui {

class LockSection;
class PasswordChangeForm;

// The "Set Installer Password" dialog's content: the two installer locks and the password
// change form, the same widgets as in the System dialog; its results are short notices asked
// of the page. The service must outlive it; UI thread only.
class InstallerPasswordPanel : public QWidget
{
    Q_OBJECT

public:
    explicit InstallerPasswordPanel(device::DeviceService &service, QWidget *parent = nullptr);

    [[nodiscard]] LockSection *lockSection() const { return m_locks; }
    [[nodiscard]] PasswordChangeForm *passwordForm() const { return m_form; }

Q_SIGNALS:
    void noticeRequested(const QString &key);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *m_title;
    LockSection *m_locks;
    PasswordChangeForm *m_form;
};

} // namespace ui
