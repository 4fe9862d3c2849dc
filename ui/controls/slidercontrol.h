#pragma once

#include "ui/controls/steppablecontrol.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace ui {

class SliderTrack;
class ValueBox;

// Common ground of the slider controls: the label (held as a text key and read again on a
// language change, also as the accessible name), the track, the value box, the accent colour,
// the wheel and arrow-key stepping and the accessibility value. Values that go in and out are
// integers in the bound parameter's own device units. Subclasses lay the parts out. UI thread.
//
// Accent: orange by default; the shell's mode colouring calls
// setAccentColor(ControlStyle::kDanceAccent) while the dance mode is active, and
// setAccentColor(ControlStyle::kAccent) to return.
class SliderControl : public QWidget, public SteppableControl
{
    Q_OBJECT

public:
    [[nodiscard]] QString labelKey() const { return m_labelKey; }
    // An empty key shows no label.
    void setLabelKey(const QString &key);
    void setAccentColor(const QColor &color);
    [[nodiscard]] QColor accentColor() const { return m_accent; }
    // Where several controls of a dialog share a label ("Init"), a reader hears the row's
    // caption before it: "Music Init". A text key; empty for the label alone.
    void setNameContextKey(const QString &key);

    // A new value from the owner; shown, not announced.
    virtual void setValue(int value) = 0;
    [[nodiscard]] virtual int value() const = 0;

    // The bounds in device units, and a device value as the value box would show it as a number
    // (hertz for tenths of a hertz, milliseconds for a delay code): the accessibility value
    // interface speaks in the box's units, since a screen reader reads that number out.
    [[nodiscard]] virtual double deviceMinimum() const { return minimum(); }
    [[nodiscard]] virtual double deviceMaximum() const { return maximum(); }
    [[nodiscard]] virtual double shownFromDevice(double deviceValue) const { return deviceValue; }
    // Text as if typed into the value box: read, clamped, and announced unless unchanged.
    void setValueAsTyped(const QString &text);
    // The text the value box shows for the current value.
    [[nodiscard]] virtual QString displayText() const = 0;

    [[nodiscard]] SliderTrack *track() const { return m_track; }
    [[nodiscard]] ValueBox *valueBox() const { return m_valueBox; }
    [[nodiscard]] QLabel *label() const { return m_label; }
    // An upright slider's label too wide for its column shrinks; by default as far as it must,
    // with breaking allowed only down to the smallest text size and then onto two lines.
    void setLabelMayBreak(bool mayBreak);
    // Lines the label takes: one, or two where it was broken.
    [[nodiscard]] int labelLineCount() const;
    // Room kept for at least this many label lines, so a column stays level with a neighbour
    // whose caption took two.
    void setLabelLines(int lines);

Q_SIGNALS:
    // A user change (drag, wheel, key, typed value, accessibility), in device units.
    void valueChange(int value);

protected:
    SliderControl(QString labelKey, Qt::Orientation orientation, QWidget *parent);

    // Stepping-unit value for a device value set from outside (identity by default).
    [[nodiscard]] virtual double fromDeviceValue(double value) const { return value; }
    // Shows the current value on the track and in the value box.
    void refresh();
    // Track position of the current value.
    [[nodiscard]] virtual int trackPosition() const = 0;
    // The track moved to a position by the user.
    virtual void trackMoved(int position) = 0;
    virtual void retranslate();
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The focus frame; the parts draw themselves.
    void paintEvent(QPaintEvent *event) override;

private:
    // A vertical slider's label wider than its column ("Effect" under a master volume) is drawn
    // smaller instead of being cut (or, where it may break, broken into two lines once at the
    // smallest text size).
    void fitLabel();

    QString m_labelKey;
    // The caption as the text table gives it; the label may show it on two lines.
    QString m_caption;
    int m_labelLines = 1;
    bool m_labelMayBreak = false;
    QString m_nameContextKey;
    QString m_shownText;
    QColor m_accent;
    QLabel *m_label;
    SliderTrack *m_track;
    ValueBox *m_valueBox;
};

} // namespace ui
