#pragma once

#include "ui/controls/namedcombobox.h"

#include <QColor>
#include <QStringList>

namespace ui {

// A filter's slope as a drop-down list whose entry i stores i. The entries are the processor's
// filter names, never translated. Only a user's choice (mouse, wheel, keys) is announced; a value
// shown from the field is not. A NamedComboBox, so screen readers hear the shown entry. Owned by
// its panel; UI thread.
class SlopeDropDown : public NamedComboBox
{
    Q_OBJECT

public:
    explicit SlopeDropDown(const QStringList &captions, QWidget *parent = nullptr);

    // "ButterWorth 12dB", "ButterWorth 24dB" (main, surround, center).
    [[nodiscard]] static QStringList twoWay();
    // The subwoofer's five: Linkwitz, Butterworth and Bessel responses.
    [[nodiscard]] static QStringList fiveWay();

    // From the owner; shown, not announced. A value outside the list shows no entry.
    void showIndex(int index);
    void setAccentColor(const QColor &color);

Q_SIGNALS:
    void indexChange(int index);
};

} // namespace ui
