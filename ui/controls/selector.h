#pragma once

#include <QColor>
#include <QWidget>

class QBoxLayout;

namespace ui {

class SelectorItem;

// A row or column of choices. Its positions are all its direct child widgets in order; only
// SelectorItems select, other children (the tab row's Rec and System entries) just take up
// their position. Takes no keyboard focus. Owned by its panel; UI thread.
//
// Accent: orange by default; setAccentColor(ControlStyle::kDanceAccent) for the dance look.
class Selector : public QWidget
{
    Q_OBJECT

public:
    enum class Look {
        Plain, // the selected caption in the accent colour
        Radio, // a radio mark before each caption, the selected one filled in the accent colour
        Bold, // the selected caption on an accent background
        Tab, // tabs: the selected one raised with an accent bar
    };

    explicit Selector(
        Look look, Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    // Adds an item with a text key, or a fixed caption.
    SelectorItem *addItem(const QString &textKey);
    SelectorItem *addFixedItem(const QString &caption);
    // Adds any other child; it counts in the positions and never selects.
    void addWidget(QWidget *widget);

    [[nodiscard]] int count() const;
    [[nodiscard]] QWidget *widgetAt(int index) const;
    [[nodiscard]] int indexOf(const QWidget *child) const;
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    // From the owner; shown, not announced. -1 selects nothing.
    void setSelectedIndex(int index);

    [[nodiscard]] Look look() const { return m_look; }
    void setAccentColor(const QColor &color);
    [[nodiscard]] QColor accentColor() const { return m_accent; }

Q_SIGNALS:
    void selectedIndexChanged(int index);

private:
    friend class SelectorItem;
    void itemClicked(SelectorItem *item);
    void adopt(SelectorItem *item);
    void markSelected();

    Look m_look;
    QColor m_accent;
    QBoxLayout *m_layout;
    int m_selectedIndex = -1;
};

} // namespace ui
