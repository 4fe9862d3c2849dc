#pragma once

#include <QComboBox>

namespace ui {

// A drop-down list that screen readers name by its accessible name (its row's caption) rather
// than by the entry it shows, which is what Qt's own interface for a combo box says on Linux;
// the shown entry is read as its value. UI thread.
class NamedComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit NamedComboBox(QWidget *parent = nullptr);
};

} // namespace ui
