#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace ui {

// The licence notices of the libraries the program is built on, shown over the whole page it
// is given: a dark, scrollable view of the compiled-in notices with a Back button that removes
// it. A child of that page, following its size. UI thread.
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

private:
    void fitToPage();

    QTextBrowser *m_view;
    QPushButton *m_back;
};

} // namespace ui
