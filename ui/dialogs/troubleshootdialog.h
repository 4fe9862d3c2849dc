#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QToolButton;

namespace ui {

class SvgPicture;

// Tells the user that the processor could not be reached and what to try next. Modal over its
// window and centred on it; only its own close button (or Escape) closes it. Its texts follow a
// language switch while it is open. UI thread.
//
// Made with the parent alone it is the processor's own dialog as written for Windows (35 % of
// the window wide and high, its three rows). Given what the attempt found on another system it
// says what was tried (the USB devices listed, or the network address) and the steps that apply
// there (cable, the udev rule and docs/usb-access.md, access rights; for a network unit its
// address and the network), between the same first and last rows, 60 % of the window wide and
// high.
class TroubleshootDialog : public QDialog
{
    Q_OBJECT

public:
    // What the failed attempt looked at (device::AttemptReport in the page's terms).
    struct Findings
    {
        // "hid" or "net".
        QString type = QStringLiteral("hid");
        // "vvvv:pppp" of every USB device listed.
        QStringList usbIds;
        // "ADDR:PORT" of each network unit tried.
        QStringList addresses;
    };

    explicit TroubleshootDialog(QWidget *parent);
    TroubleshootDialog(QWidget *parent, Findings findings);

    [[nodiscard]] QToolButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    TroubleshootDialog(QWidget *parent, std::optional<Findings> findings);

    struct Row
    {
        QString key;
        // The {{marker}} of the key and what fills it; empty for none.
        QString marker;
        QString value;
        QLabel *label = nullptr;
    };

    void build(std::vector<Row> rows);
    void retranslate();
    // Size, place and text size from the window it stands over.
    void fitToWindow();

    QPointer<QWidget> m_window;
    QToolButton *m_close;
    QFrame *m_card;
    SvgPicture *m_logo;
    SvgPicture *m_familyLogo;
    SvgPicture *m_warning;
    std::vector<Row> m_rows;
    int m_percentOfWindow = 0;
};

} // namespace ui
