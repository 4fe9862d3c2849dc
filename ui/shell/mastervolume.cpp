#include "ui/shell/mastervolume.h"

#include "device/session/fieldbinding.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

MasterVolume::MasterVolume(device::SessionTrees &trees, const Fields &fields, QWidget *parent)
    : QWidget(parent)
    , m_labelKey(fields.labelKey)
    , m_volume(new device::FieldBinding(trees, QString::fromLatin1(fields.volume), this))
    , m_muted(new device::FieldBinding(trees, QString::fromLatin1(fields.mute), this))
    , m_limit(new device::FieldBinding(trees, QString::fromLatin1(fields.limit), this))
    , m_label(new QLabel(this))
    , m_slider(new QSlider(Qt::Vertical, this))
    , m_value(new QLabel(this))
    , m_mute(new QToolButton(this))
{
    setObjectName(QString::fromLatin1(fields.volume));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label->setAlignment(Qt::AlignCenter);
    m_value->setAlignment(Qt::AlignCenter);
    m_slider->setRange(0, kTrackMax);
    m_slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_mute->setCheckable(true);
    m_mute->setFocusPolicy(Qt::NoFocus);
    m_mute->setAutoRaise(true);
    layout->addWidget(m_label);
    layout->addWidget(m_slider, 1, Qt::AlignHCenter);
    layout->addWidget(m_value);
    layout->addWidget(m_mute, 0, Qt::AlignHCenter);

    connect(m_slider, &QSlider::valueChanged, this, &MasterVolume::onUserValue);
    connect(m_mute, &QToolButton::clicked, this,
        [this](bool muted) { m_muted->setValue(muted ? 1 : 0); });
    connect(m_volume, &device::FieldBinding::changed, this, &MasterVolume::refresh);
    connect(m_muted, &device::FieldBinding::changed, this, &MasterVolume::refresh);
    connect(m_limit, &device::FieldBinding::changed, this, &MasterVolume::onLimitChanged);
    retranslate();
    refresh();
}

int MasterVolume::limit() const
{
    return std::clamp(m_limit->value(), 0, kTrackMax);
}

void MasterVolume::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void MasterVolume::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int base = fontInfo().pixelSize();
    m_mute->setIconSize(QSize(base * 2, base * 2));
}

void MasterVolume::refresh()
{
    const QSignalBlocker blocker(m_slider);
    const int value = m_volume->value();
    m_slider->setValue(value);
    m_value->setText(QString::number(value));
    const bool muted = m_muted->value() != 0;
    m_mute->setChecked(muted);
    m_mute->setIcon(
        style()->standardIcon(muted ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
}

void MasterVolume::onUserValue(int value)
{
    const int held = std::min(value, limit());
    if (held != value) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(held);
    }
    if (held != m_volume->value())
        m_volume->setValue(held);
    else
        refresh();
}

void MasterVolume::onLimitChanged()
{
    if (m_pullPending)
        return;
    m_pullPending = true;
    QTimer::singleShot(0, this, [this] {
        m_pullPending = false;
        if (m_volume->value() > limit())
            m_volume->setValue(limit());
    });
}

void MasterVolume::retranslate()
{
    const QString caption = text::text(QString::fromLatin1(m_labelKey));
    m_label->setText(caption);
    m_slider->setAccessibleName(caption);
    m_mute->setAccessibleName(caption);
}

} // namespace ui
