#pragma once

#include <QWidget>

class QPushButton;

namespace ui {

class Selector;

// The row of tabs above the panel area: positions 0 … 7 choose a channel panel, 8 (Rec) and 9
// (System) only ask for their dialogs and never become the selected tab. In automatic EQ mode
// the music and output tabs look unavailable but stay selectable. Takes no keyboard focus, so
// no key steps through the tabs. UI thread only.
class TabRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRec = 8;
    static constexpr int kSystem = 9;

    explicit TabRow(QWidget *parent = nullptr);

    [[nodiscard]] int count() const;
    [[nodiscard]] int selectedIndex() const;
    // Marks the tab of a panel without announcing it; -1 (or a panel without tab) marks none.
    void setSelectedIndex(int index);
    void setAutoEq(bool autoEq);
    [[nodiscard]] bool isAvailable(int position) const;
    [[nodiscard]] QWidget *tab(int position) const;
    void applyScale(int base);

Q_SIGNALS:
    void tabSelected(int index);
    void recRequested();
    void systemRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    Selector *m_tabs = nullptr;
    QPushButton *m_rec = nullptr;
    QPushButton *m_system = nullptr;
};

} // namespace ui
