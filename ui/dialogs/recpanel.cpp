/*
 * Lays out two record outputs, each with a row of send sliders and an output volume, and ties
 * every slider to a field of the session's trees. makeOutput builds one half and files its section
 * name and sliders in arrays by output and position; the lookups and setAccentColor work from
 * those arrays. Field changes update the sliders, and slider changes are written back through the
 * bindings. Paths and label keys are both composed from the section name and the tables below.
 */
#include "ui/dialogs/recpanel.h"

#include "device/session/fieldbinding.h"
#include "device/session/sessiontrees.h"
#include "model/params/paramfield.h"
#include "ui/controls/recslider.h"
#include "ui/controls/volumeslider.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace ui {

namespace {

// The member is the last part of the field path and the suffix the end of the label key. The first
// row of rec1 gives the path "rec1.mscLVol" and the key "rec.rec1MscLVol".
struct SendRow
{
    const char *member;
    const char *labelSuffix;
};

// The sends in their order on the screen; the label key is "rec." + section + suffix.
constexpr std::array<SendRow, RecPanel::kSends> kSendRows { {
    { "mscLVol", "MscLVol" },
    { "mscRVol", "MscRVol" },
    { "micVol", "MicVol" },
    { "echoLVol", "EchoLVol" },
    { "echoRVol", "EchoRVol" },
    { "revLVol", "RevLVol" },
    { "revRVol", "RevRVol" },
} };

// Index 0 is the upper half and index 1 the lower; kCaptions must keep the same order.
constexpr std::array<const char *, RecPanel::kOutputs> kSections { "rec1", "rec2" };
// Fixed captions: the processor's own names for its record outputs, never translated.
constexpr std::array<const char *, RecPanel::kOutputs> kCaptions { "Rec.L", "Rec.R" };

// Applies to the output volumes; the send sliders are given no range here.
constexpr int kVolumeMax = 80;

std::shared_ptr<model::LevelField> levelOf(const device::FieldBinding *binding)
{
    // Null when the binding has no field or one of another type, which callers must test.
    // Otherwise the result shares the binding's own object, so editing it changes the field
    // itself.
    return std::dynamic_pointer_cast<model::LevelField>(binding->field());
}

// Binds a send to its level field: level and polarity are one field and travel together.
void bindSend(RecSlider *slider, device::FieldBinding *binding)
{
    // The field is looked up at each call and not captured, so the slider shows whatever field the
    // binding holds at that moment. Without a level it falls back to 0 for both values.
    const auto show = [slider, binding] {
        const auto level = levelOf(binding);
        slider->setValue(level ? level->num : 0);
        slider->setPhase(level ? level->phase : 0);
    };
    QObject::connect(binding, &device::FieldBinding::changed, slider, show);
    QObject::connect(slider, &SliderControl::valueChange, binding, [binding](int value) {
        if (const auto level = levelOf(binding)) {
            // Changes just the number in the shared field; the phase stays as it was and goes out
            // with it in the same commit. The phase handler below does the reverse.
            level->num = value;
            binding->commit();
        }
    });
    QObject::connect(slider, &DeVolumeSlider::phaseChange, binding, [binding](int phase) {
        if (const auto level = levelOf(binding)) {
            level->phase = phase;
            binding->commit();
        }
    });
    // The changed signal tells of later changes only, so the present state is shown once by hand.
    show();
}

// A volume is a plain number, so it goes through value and setValue, with no level object to edit
// and commit.
void bindVolume(VolumeSlider *slider, device::FieldBinding *binding)
{
    const auto show = [slider, binding] { slider->setValue(binding->value()); };
    QObject::connect(binding, &device::FieldBinding::changed, slider, show);
    QObject::connect(slider, &SliderControl::valueChange, binding,
        [binding](int value) { binding->setValue(value); });
    show();
}

} // namespace

RecPanel::RecPanel(device::SessionTrees &trees, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("panel-rec"));
    auto *column = new QVBoxLayout(this);
    for (int output = 0; output < kOutputs; ++output) {
        if (output > 0) {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            column->addWidget(line);
        }
        // Equal stretch gives both halves the same share of the height.
        column->addWidget(makeOutput(trees, output), 1);
    }
}

QWidget *RecPanel::makeOutput(device::SessionTrees &trees, int output)
{
    const auto index = static_cast<std::size_t>(output);
    const QString section = QLatin1String(kSections[index]);
    // Stored for control, which compares paths against these names.
    m_sections[index] = section;

    auto *part = new QWidget(this);
    auto *layout = new QVBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(QLatin1String(kCaptions[index]), part);
    layout->addWidget(caption);

    auto *row = new QHBoxLayout;
    // The row index is also the slot in m_sends, so a send's position on the screen, its table row
    // and the argument of send() are the same number.
    for (std::size_t i = 0; i < kSendRows.size(); ++i) {
        const SendRow &send = kSendRows[i];
        auto *slider = new RecSlider(
            QStringLiteral("rec.") + section + QLatin1String(send.labelSuffix), part);
        bindSend(slider,
            new device::FieldBinding(
                trees, section + QLatin1Char('.') + QLatin1String(send.member), slider));
        // Both halves carry the same labels: a reader hears the half's caption first.
        slider->setNameContextKey(QLatin1String(kCaptions[index]));
        m_sends[index][i] = slider;
        row->addWidget(slider, 1);
    }
    auto *volume = new VolumeSlider(
        QStringLiteral("rec.") + section + QStringLiteral("Vol"), Qt::Vertical, part);
    volume->setRange(0, kVolumeMax);
    volume->setNameContextKey(QLatin1String(kCaptions[index]));
    // For the first output this is the path "rec1.vol", beside the label key "rec.rec1Vol".
    bindVolume(volume, new device::FieldBinding(trees, section + QStringLiteral(".vol"), volume));
    m_volumes[index] = volume;
    row->addWidget(volume, 1);
    layout->addLayout(row, 1);
    return part;
}

RecSlider *RecPanel::send(int output, int position) const
{
    // Both indexes are checked before the casts, where a negative number would turn into a huge
    // one.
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

// Finds the slider for a field path by composing each known path and comparing. "rec2.micVol"
// matches output 1 and position 2; a path outside both sections gives null.
SliderControl *RecPanel::control(const QString &path) const
{
    for (int output = 0; output < kOutputs; ++output) {
        const QString &section = m_sections[static_cast<std::size_t>(output)];
        if (path == section + QStringLiteral(".vol"))
            return volume(output);
        for (int position = 0; position < kSends; ++position) {
            const QString member
                = QLatin1String(kSendRows[static_cast<std::size_t>(position)].member);
            if (path == section + QLatin1Char('.') + member)
                return send(output, position);
        }
    }
    return nullptr;
}

void RecPanel::setAccentColor(const QColor &color)
{
    // No null tests are needed, since the constructor has filled every slot. That holds as long as
    // kSendRows has a real row for each of the kSends places.
    for (const auto &sends : m_sends) {
        for (RecSlider *slider : sends)
            slider->setAccentColor(color);
    }
    for (VolumeSlider *volume : m_volumes)
        volume->setAccentColor(color);
}

} // namespace ui
