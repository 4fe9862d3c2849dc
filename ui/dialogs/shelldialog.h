#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QToolButton;
class QVBoxLayout;

namespace ui {

// The frame of every dialog the shell opens over its window: modal, frameless, without a button
// row, never closed by a click beside it and never animated. It sizes and places itself from the
// window it stands over and follows that window's resizes; the content is a plain widget that
// knows nothing of the frame. UI thread.
class ShellDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Frame {
        // Dims the whole window; the content box is 58 base text sizes wide and 70 % of the
        // window high, centred (the Rec and System dialogs).
        WindowBox,
        // 60 % of the window wide, as high as the content asks (within the window), centred.
        Centred60,
        // 35 % of the window wide and high, centred.
        Centred35,
        // 94 % of the window wide and 90 % high, centred (the Processors view's table).
        Wide,
    };

    ShellDialog(QWidget *window, Frame frame, bool closeButton);
    ~ShellDialog() override;

    // Puts the content into the box, taking ownership; a previous content is deleted.
    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const { return m_content; }
    // Null for a frame without its own close button.
    [[nodiscard]] QToolButton *closeButton() const { return m_close; }

    // While not closable the close button is disabled and Escape and reject() do nothing (a
    // firmware update must not be walked away from).
    void setClosable(bool closable);
    [[nodiscard]] bool closable() const { return m_closable; }

    // While the link is down a dialog whose content writes to the processor is disabled and
    // drawn faded as a whole, as the page's panels are; the close button stays live.
    void setContentLive(bool live);

    // The text key of the dialog's heading, which names it for screen readers (read again on a
    // language change).
    void setNameKey(const QString &key);

    // The text size, in pixels, for the window the dialog stands over.
    [[nodiscard]] int baseTextSize() const { return m_baseTextSize; }

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    void baseTextSizeChanged(int size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToWindow();

    QPointer<QWidget> m_window;
    Frame m_frame;
    // The dimmed window around a whole-window box: a child of the window itself, since a
    // see-through dialog window comes out black where nothing composites windows.
    QPointer<QWidget> m_backdrop;
    QFrame *m_box;
    QVBoxLayout *m_boxLayout;
    QToolButton *m_close = nullptr;
    QPointer<QWidget> m_content;
    QString m_nameKey;
    bool m_closable = true;
    int m_baseTextSize = 0;
};

} // namespace ui
