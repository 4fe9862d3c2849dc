#pragma once

#include <QDialog>
#include <QPointer>

#include <array>

class QFrame;
class QLabel;
class QToolButton;

namespace ui {

class SvgPicture;

// Tells the user that the processor could not be reached and what to try next. Modal over its
// window, 35 % of the window wide and high and centred on it; only its own close button (or
// Escape) closes it. Its texts follow a language switch while it is open. UI thread.
class TroubleshootDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TroubleshootDialog(QWidget *parent);

    [[nodiscard]] QToolButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    // Size, place and text size from the window it stands over.
    void fitToWindow();

    QPointer<QWidget> m_window;
    QToolButton *m_close;
    QFrame *m_card;
    SvgPicture *m_logo;
    SvgPicture *m_familyLogo;
    SvgPicture *m_warning;
    std::array<QLabel *, 3> m_rows {};
};

} // namespace ui
