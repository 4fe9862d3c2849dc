#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace ui {

// The licence notices of the libraries the program is built on, shown over the whole page it
// is given: a dark, scrollable view of the compiled-in notices with a Back button that removes
// it. A child of that page, following its size. While shown it keeps the keyboard: the notices
// scroll by keys, Tab moves between them and Back, Escape goes back. UI thread.
class LicencePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr QStringView kNotices = u":/licences/licences.html";

    explicit LicencePage(QWidget *page);

    // Reads the notices; false when they cannot be read (nothing is shown then).
    [[nodiscard]] bool load(const QString &resource = kNotices.toString());

    [[nodiscard]] QTextBrowser *view() const { return m_view; }
    [[nodiscard]] QPushButton *backButton() const { return m_back; }

Q_SIGNALS:
    // Back was pressed; the page is gone after the event loop's next turn.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitToPage();
    void goBack();

    QTextBrowser *m_view;
    QPushButton *m_back;
    // Where the keyboard was before the notices took it; it goes back there with Back.
    QPointer<QWidget> m_previousFocus;
};

} // namespace ui
