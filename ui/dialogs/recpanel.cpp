/*
 * Lays out one block per record output, holding its send sliders and its volume, and binds each
 * slider to a field of the session trees. A field's path is the section and the member name joined
 * by a dot; building and lookup compose it from the same tables. The constructor makes the sliders
 * and keeps pointers to them by output and position, so the order of the tables is also the index
 * order the accessors use.
 */
#include "ui/dialogs/recpanel.h"

#include "ui/controls/recslider.h"
#include "ui/controls/volumeslider.h"
#include "ui/panels/fieldbind.h"
#include "ui/panels/panellayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace ui {

namespace {

// The sends in their order on the screen; their captions are the catalogue's.
constexpr std::array<const char *, RecPanel::kSends> kSendRows { "mscLVol", "mscRVol", "micVol",
    "echoLVol", "echoRVol", "revLVol", "revRVol" };

// Indexed by output, in step with kCaptions: output 0 is "rec1" under the caption "Rec.L".
constexpr std::array<const char *, RecPanel::kOutputs> kSections { "rec1", "rec2" };
// Fixed captions: the processor's own names for its record outputs, never translated.
constexpr std::array<const char *, RecPanel::kOutputs> kCaptions { "Rec.L", "Rec.R" };

} // namespace

RecPanel::RecPanel(device::SessionTrees &trees, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panel-rec"));
    auto *column = new QVBoxLayout(this);
    // The line goes only between outputs, and the equal stretch shares the height evenly among
    // them.
    for (int output = 0; output < kOutputs; ++output) {
        if (output > 0)
            column->addWidget(separator(Qt::Horizontal, this));
        column->addWidget(makeOutput(trees, output), 1);
    }
}

// Builds one output's part and records its section and sliders for the lookups below. Output 1
// with the send at position 2 is bound to "rec2.micVol". The sliders are children of the part, so
// Qt deletes them with the panel and the stored pointers own nothing.
QWidget *RecPanel::makeOutput(device::SessionTrees &trees, int output)
{
    const auto index = static_cast<std::size_t>(output);
    const QString section = QLatin1String(kSections[index]);
    m_sections[index] = section;

    auto *part = new QWidget(this);
    auto *layout = plainColumn(part);
    auto *caption = new QLabel(QLatin1String(kCaptions[index]), part);
    layout->addWidget(caption);

    auto *row = new QHBoxLayout;
    for (std::size_t i = 0; i < kSendRows.size(); ++i) {
        const QString path = section + QLatin1Char('.') + QLatin1String(kSendRows[i]);
        auto *slider = new RecSlider(fieldCaptionKey(path), part);
        bind(slider, trees, path);
        // Both halves carry the same labels: a reader hears the half's caption first.
        slider->setNameContextKey(QLatin1String(kCaptions[index]));
        m_sends[index][i] = slider;
        row->addWidget(slider, 1);
    }
    const QString volumePath = section + QStringLiteral(".vol");
    auto *volume = new VolumeSlider(fieldCaptionKey(volumePath), Qt::Vertical, part);
    takeFieldRange(volume, volumePath);
    volume->setNameContextKey(QLatin1String(kCaptions[index]));
    bind(volume, trees, volumePath);
    m_volumes[index] = volume;
    row->addWidget(volume, 1);
    layout->addLayout(row, 1);
    return part;
}

// Null for an index out of range. The check comes before the casts, since -1 would turn into a
// huge unsigned index.
RecSlider *RecPanel::send(int output, int position) const
{
    if (output < 0 || output >= kOutputs || position < 0 || position >= kSends)
        return nullptr;
    return m_sends[static_cast<std::size_t>(output)][static_cast<std::size_t>(position)];
}

VolumeSlider *RecPanel::volume(int output) const
{
    if (output < 0 || output >= kOutputs)
        return nullptr;
    return m_volumes[static_cast<std::size_t>(output)];
}

// Compares the path, exactly and case-sensitively, with those bound in makeOutput(). For
// "rec2.micVol" the first output matches nothing, then position 2 of the second does, giving
// send(1, 2). An unknown path gives null.
SliderControl *RecPanel::control(const QString &path) const
{
    for (int output = 0; output < kOutputs; ++output) {
        const QString &section = m_sections[static_cast<std::size_t>(output)];
        if (path == section + QStringLiteral(".vol"))
            return volume(output);
        for (int position = 0; position < kSends; ++position) {
            const QString member = QLatin1String(kSendRows[static_cast<std::size_t>(position)]);
            if (path == section + QLatin1Char('.') + member)
                return send(output, position);
        }
    }
    return nullptr;
}

// Needs no null checks, because the constructor has already made the sliders.
void RecPanel::setAccentColor(const QColor &color)
{
    for (const auto &sends : m_sends) {
        for (RecSlider *slider : sends)
            slider->setAccentColor(color);
    }
    for (VolumeSlider *volume : m_volumes)
        volume->setAccentColor(color);
}

} // namespace ui
