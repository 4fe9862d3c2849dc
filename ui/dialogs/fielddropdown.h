#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;

namespace device {
class SessionTrees;
} // namespace device

namespace ui {

class BoundControl;

// A labelled drop-down list of choices. Bound to a field, a choice stores its value and writes
// the field at once, and the list shows the field's value whenever it changes; unbound, it is a
// local choice that sends nothing. Captions are text keys (read again on a language change) or
// fixed words. Takes no keyboard focus. Owned by its dialog; the trees must outlive it. UI thread.
class FieldDropDown : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        int value = 0;
        QString caption;
        bool isKey = false; // caption is a text key
    };

    // Bound to `path`, or local when path is empty (trees may then be null).
    FieldDropDown(QString labelKey, device::SessionTrees *trees, const QString &path,
        QWidget *parent = nullptr);

    void setEntries(std::vector<Entry> entries);
    // The entries of a choice as the field catalogue lists them: entry i stores i.
    [[nodiscard]] static std::vector<Entry> fieldEntries(const QString &path);
    [[nodiscard]] const std::vector<Entry> &entries() const { return m_entries; }
    // The chosen entry's value, or -1 when no entry shows.
    [[nodiscard]] int value() const;
    // Shows the entry of a value without announcing or writing it.
    void setValue(int value);
    [[nodiscard]] QComboBox *comboBox() const { return m_combo; }

Q_SIGNALS:
    // A user's choice, after a bound field was stored and written.
    void chosen(int value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_labelKey;
    QLabel *m_label;
    QComboBox *m_combo;
    BoundControl *m_bound = nullptr;
    std::vector<Entry> m_entries;
    int m_shownValue = -1;
};

} // namespace ui
