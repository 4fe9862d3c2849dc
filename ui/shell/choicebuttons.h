#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QBoxLayout;
class QPushButton;

namespace ui {

// A row of captioned buttons of which one (or none) is the selected one; the shell's stand-in
// for the shared selector. Captions are text keys, re-read on a language change. Items can be
// marked as never selecting (a click only reports the position) or as unavailable (a greyed
// look that does not block selection). Takes no keyboard focus. UI thread only.
class ChoiceButtons : public QWidget
{
    Q_OBJECT

public:
    explicit ChoiceButtons(QList<QByteArray> keys, QWidget *parent = nullptr);

    int count() const { return int(m_buttons.size()); }
    QPushButton *button(int position) const { return m_buttons.value(position); }
    int selectedIndex() const { return m_selected; }
    // Marks a position without announcing it; -1 marks none.
    void setSelectedIndex(int position);
    void setSelecting(int position, bool selecting);
    void setAvailable(int position, bool available);
    [[nodiscard]] bool isAvailable(int position) const;
    void setSpacing(int spacing);

Q_SIGNALS:
    // A click on a position; selectedIndexChange follows when it selects another one.
    void clicked(int position);
    void selectedIndexChange(int position);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void restyle();

    QList<QByteArray> m_keys;
    QList<QPushButton *> m_buttons;
    QList<bool> m_selecting;
    QList<bool> m_available;
    QBoxLayout *m_layout = nullptr;
    int m_selected = -1;
};

} // namespace ui
