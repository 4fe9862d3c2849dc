#pragma once

#include <QWidget>

#include <array>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace device {
class SessionTrees;
}

namespace ui {

class MasterVolume;

// The page's left bar, top to bottom: the language button (named after the other language), the
// music, microphone and effect master volumes, the logo, the Processors button and the connect
// button. The volumes bind
// themselves to the active tree; the two buttons only announce their clicks. UI thread only.
class LeftBar : public QWidget
{
    Q_OBJECT

public:
    explicit LeftBar(device::SessionTrees &trees, QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *languageButton() const { return m_language; }
    [[nodiscard]] QPushButton *connectButton() const { return m_connect; }
    [[nodiscard]] QPushButton *processorsButton() const { return m_processors; }
    [[nodiscard]] MasterVolume *volume(int position) const
    {
        return m_volumes.at(std::size_t(position));
    }

    // "zh" or "en": the button names the other one.
    void setLanguage(const QString &language);
    // Linked: the connect button reads "connected" on green.
    void setLinked(bool linked);
    // A window editing a preset file: the connect button reads "offline", not "connected", and
    // takes no click (there is no processor to connect to or leave).
    void setOfflineFile(bool offline);
    // ADDR:PORT the connect button's menu (a right click) offers to connect to; empty offers
    // no menu.
    void setOfferedNetAddress(const QString &address) { m_offeredNetAddress = address; }
    void applyScale(int base);

Q_SIGNALS:
    void languageToggleRequested();
    void connectRequested();
    // The connect button's menu: connect over the network to the offered address.
    void offeredNetworkRequested();
    // The Processors view.
    void processorsRequested();

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void retranslate();
    void showConnectMenu(const QPoint &at);
    // Where one master volume's caption takes two lines, every column keeps room for two, so
    // their sliders and numbers stay level.
    void levelCaptions();

    QPushButton *m_language = nullptr;
    QHBoxLayout *m_volumeRow = nullptr;
    std::array<MasterVolume *, 3> m_volumes {};
    QLabel *m_logo = nullptr;
    QPushButton *m_connect = nullptr;
    bool m_offlineFile = false;
    QPushButton *m_processors = nullptr;
    QString m_languageCode = QStringLiteral("zh");
    bool m_linked = false;
    QString m_offeredNetAddress;
};

} // namespace ui
