#pragma once

#include "ui/panels/panelrow.h"

#include <Qt>

#include <vector>

class QFrame;
class QGridLayout;
class QVBoxLayout;
class QWidget;

namespace ui {

class PanelBuilder;

// The small pieces of layout the panels and dialogs share.

// A thin line between two columns (Qt::Vertical) or two rows (Qt::Horizontal).
[[nodiscard]] QFrame *separator(Qt::Orientation orientation, QWidget *parent = nullptr);
// A column on `owner` without margins of its own: the panel's margins are the only ones.
QVBoxLayout *plainColumn(QWidget *owner);
// The rows' controls in two columns of equal width, filled row by row.
[[nodiscard]] QGridLayout *twoColumns(PanelBuilder &builder, const std::vector<PanelRow> &rows);

} // namespace ui
