#pragma once

#include <QWidget>

class QLabel;

namespace device {
class DeviceStack;
class LinkHealth;
struct LinkIdentity;
} // namespace device

namespace ui {

// One line at the right end of the page's menu bar saying what the program works on: what it is
// linked to
// ("USB · MZ-350 …", a network unit's address, "Simulated processor"), the mode that plays and,
// when another, the mode shown, the family (Sing/Disco), Manual/Auto, and a dot with the count
// of fields not yet stored to a mode. Its tooltip tells the link's health: the last exchange,
// and the resends and late or lost replies of the last minute. The stack outlives it; UI thread
// only.
class StatusStrip : public QWidget
{
    Q_OBJECT

public:
    explicit StatusStrip(device::DeviceStack &stack, QWidget *parent = nullptr);

    [[nodiscard]] QLabel *linkLabel() const { return m_link; }
    [[nodiscard]] QLabel *modeLabel() const { return m_mode; }
    [[nodiscard]] QLabel *familyLabel() const { return m_family; }
    [[nodiscard]] QLabel *unsavedLabel() const { return m_unsaved; }
    // The whole line as it reads, the parts joined by " | ".
    [[nodiscard]] QString stripText() const;
    // The link's health as the tooltip tells it.
    [[nodiscard]] QString healthText() const;
    // What the window title adds for this link: "Simulated processor" for either simulator,
    // else nothing.
    [[nodiscard]] QString titleNote() const;
    // What the link is called on the strip and in About ("USB · …", an address, "Simulated
    // processor", "Not linked").
    [[nodiscard]] static QString linkText(const device::LinkIdentity &identity);

    void applyScale(int base);

    // Shows the state as it stands now (the announcements call it; so may a test).
    void refresh();

Q_SIGNALS:
    // The title note may be another (the link or the language changed).
    void titleNoteChanged(const QString &note);
    // The line needs another width: its owner places it again.
    void placeRequested();

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refreshSoon();

    device::DeviceStack &m_stack;
    device::LinkHealth *m_health;
    QLabel *m_link;
    QLabel *m_mode;
    QLabel *m_family;
    QLabel *m_control;
    QLabel *m_dot;
    QLabel *m_unsaved;
    QString m_titleNote;
    bool m_refreshPosted = false;
};

} // namespace ui
