#include "ui/dialogs/fielddropdown.h"

#include "model/params/fieldcatalogue.h"
#include "ui/controls/namedcombobox.h"
#include "ui/panels/fieldbind.h"
#include "ui/text/text.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <utility>

namespace ui {

FieldDropDown::FieldDropDown(
    QString labelKey, device::SessionTrees *trees, const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_labelKey(std::move(labelKey))
    , m_label(new QLabel(this))
    , m_combo(new NamedComboBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_combo, 1);
    m_combo->setFocusPolicy(Qt::NoFocus);
    // Screen readers read the drop-down's name from the label as well as from its own name.
    m_label->setBuddy(m_combo);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(3);
    if (trees && !path.isEmpty()) {
        setObjectName(path);
        m_bound = bind(this, *trees, path, [this](int value) { setValue(value); });
    }
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || std::size_t(index) >= m_entries.size())
            return;
        const int chosenValue = m_entries[std::size_t(index)].value;
        m_shownValue = chosenValue;
        if (m_bound)
            m_bound->write(chosenValue);
        Q_EMIT chosen(chosenValue);
    });
    retranslate();
}

void FieldDropDown::setEntries(std::vector<Entry> entries)
{
    m_entries = std::move(entries);
    m_combo->clear();
    for (const Entry &entry : m_entries)
        m_combo->addItem(entry.isKey ? text::text(entry.caption) : entry.caption);
    if (m_bound)
        m_bound->show();
    else
        setValue(m_shownValue);
}

std::vector<FieldDropDown::Entry> FieldDropDown::fieldEntries(const QString &path)
{
    std::vector<Entry> entries;
    if (const auto field = model::findField(path.toStdString())) {
        for (const model::FieldCaption &caption : field->captions)
            entries.push_back({ int(entries.size()),
                QString::fromUtf8(caption.text.data(), qsizetype(caption.text.size())),
                !caption.fixed });
    }
    return entries;
}

int FieldDropDown::value() const
{
    const int index = m_combo->currentIndex();
    // With no row selected the answer is -1, even if m_shownValue holds a value that no entry has.
    if (index < 0 || std::size_t(index) >= m_entries.size())
        return -1;
    return m_entries[std::size_t(index)].value;
}

void FieldDropDown::setValue(int value)
{
    m_shownValue = value;
    // Stays -1 when no entry matches, which leaves the box blank instead of showing a wrong
    // choice. If two entries share a value, the last one wins.
    int index = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].value == value)
            index = int(i);
    }
    m_combo->setCurrentIndex(index);
}

void FieldDropDown::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void FieldDropDown::retranslate()
{
    const QString label = text::text(m_labelKey);
    m_label->setText(label);
    m_combo->setAccessibleName(label);
    // Captions are replaced in place, so the selection survives a language change.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].isKey)
            m_combo->setItemText(int(i), text::text(m_entries[i].caption));
    }
}

} // namespace ui
