/*
 * Shows and edits one speaker preset slot at a time: its equaliser bands, its name, and its values
 * as a file. The band values live in m_info, and the curve and the equaliser panel work on
 * pointers to them, so an edit in one needs a refresh of the other before bandEdited sends it.
 * Construction starts with made-up slot names, then readNames fetches the real ones and
 * readChosenSlot the chosen record. The buttons run coroutines that check a guarded pointer to the
 * panel after each wait. m_recordKnown ties these reads to save, which refuses while no record has
 * come in.
 */
#include "ui/panels/speakereffectpanel.h"

#include "device/session/deviceservice.h"
#include "model/params/fieldcopy.h"
#include "model/params/parametertree.h"
#include "ui/base/logging.h"
#include "ui/base/platform.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqpageservices.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/headinglabel.h"
#include "ui/text/failuretext.h"
#include "ui/text/text.h"

#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace ui {

namespace {

// The number of slots listed until the names have been read; after that the list is as long as the
// answer.
constexpr int kSlotCount = 10;
// Both the most characters the name field takes and the width, in characters, that the slot list
// asks for.
constexpr int kNameLength = 10;
const QColor kFailureRed(0xf5, 0x6c, 0x6c);

// ASCII letters and digits, space and hyphen. QChar::isLetterOrNumber would also let through
// letters such as é.
bool allowedInName(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u' ' || c == u'-';
}

// The path inside a speaker section, counted from 0: position 3 gives "eq.3". The path sent to the
// processor has "speaker." in front, which bandEdited adds.
std::string bandPath(std::size_t position)
{
    return "eq." + std::to_string(position);
}

// A name typed without the extension gets the speaker preset files' own one.
QString withExtension(const QString &path)
{
    // "hall" becomes "hall.se", while "hall.txt" keeps the suffix it has.
    return QFileInfo(path).suffix().isEmpty() ? path + u".se" : path;
}

} // namespace

// Drops what allowedInName refuses and keeps the rest in order: "Bar_1é" becomes "Bar1".
// nameEdited uses it on the whole text and again on the part before the cursor.
QString SpeakerEffectPanel::nameWithoutOtherCharacters(const QString &name)
{
    QString kept;
    kept.reserve(name.size());
    for (const QChar c : name) {
        if (allowedInName(c))
            kept.append(c);
    }
    return kept;
}

SpeakerEffectPanel::SpeakerEffectPanel(
    EqPageServices &services, device::DeviceService &service, Platform &platform, QWidget *parent)
    : QWidget(parent)
    , m_service(&service)
    , m_platform(platform)
    , m_info(model::createSpeakerPresetSection())
    , m_loading(this)
    , m_toasts(new ToastService(this))
{
    setObjectName(QStringLiteral("speaker-effect-panel"));
    // The section itself decides how many bands there are: the loop ends at the first position
    // that has no EqField.
    for (std::size_t position = 0;; ++position) {
        const auto band
            = std::dynamic_pointer_cast<model::EqField>(m_info.fieldAt(bandPath(position)));
        if (!band)
            break;
        // A pointer into the field held by m_info, not a copy. The views keep these pointers too,
        // so the fields of m_info must stay the same objects for as long as the panel lives.
        m_bands.push_back(&band->value);
    }
    // Ids count from 1, "fx1" to "fx10", which leaves 0 free to mean that no slot is selected.
    for (int id = 1; id <= kSlotCount; ++id)
        m_slots.push_back({ id, u"fx" + QString::number(id) });

    m_eqPanel = new EqPanel(services, this);
    m_curve = new EqCurveView(services, this);
    m_curve->setDefaultEq(
        [](int position) { return model::defaultBand("speaker", std::size_t(position)); });
    m_curve->setInfoList(m_bands);
    m_eqPanel->setEqInfoList(m_bands);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    auto *upper = new QHBoxLayout;
    upper->addWidget(m_eqPanel, 3);
    upper->addWidget(separator);
    upper->addWidget(buildColumn(), 1);

    auto *editor = new QWidget(this);
    auto *editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addLayout(upper, 1);
    editorLayout->addWidget(m_curve, 1);

    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("speaker-load-failed"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    QPalette red = m_failure->palette();
    red.setColor(QPalette::WindowText, kFailureRed);
    m_failure->setPalette(red);

    m_pages = new QStackedLayout(this);
    // The editor must be added first: showSlots brings it back by index 0.
    m_pages->addWidget(editor);
    m_pages->addWidget(m_failure);

    // The curve has changed a band, so the equaliser panel checks its values again; the next
    // connection does the same the other way round. Without a band there is only something to
    // refresh, nothing to send.
    connect(m_curve, &EqCurveView::eqChange, this, [this](int position, model::EqBand *band) {
        m_eqPanel->checkChanges();
        if (band)
            bandEdited(position, *band);
    });
    connect(m_eqPanel, &EqPanel::eqChange, this, [this](int position, model::EqBand *band) {
        m_curve->update();
        if (band)
            bandEdited(position, *band);
    });
    connect(m_curve, &EqCurveView::indexChange, m_eqPanel, &EqPanel::setEqIndex);
    connect(m_eqPanel, &EqPanel::eqIndexChange, m_curve, &EqCurveView::setIndex);
    // The look has to be set before the two refreshes, so that they already draw with it.
    connect(&service.trees(), &device::SessionTrees::singModeChanged, this,
        [this, &services](int singMode) {
            services.setLook(singMode != 0 ? EqLook::Dance : EqLook::Sing);
            m_eqPanel->checkChanges();
            m_curve->update();
        });

    // These three need every widget in place. showSlots fills the list with the made-up names so
    // that the panel has a selection at once. QCoro tasks start eagerly, so readNames runs up to
    // its first real wait while still inside the constructor.
    retranslate();
    showSlots(service.fieldValue("system.spk"));
    QCoro::connect(readNames(), this, [] {});
}

SpeakerEffectPanel::~SpeakerEffectPanel() = default;

// Makes the right-hand column and connects it. It has to run before retranslate and showSlots,
// which use the buttons, the name field and the list created here.
QWidget *SpeakerEffectPanel::buildColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("speaker-preset-editing"));
    auto *layout = new QVBoxLayout(column);

    m_slotList = new QComboBox(column);
    m_slotList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_slotList->setMinimumContentsLength(kNameLength);
    m_heading = new HeadingLabel(QStringLiteral("spkEff.spkPreset"), nullptr, column);
    // Only the weight is set, so the size still follows the page's base text size.
    QFont bold;
    bold.setBold(true);
    m_heading->setFont(bold);
    m_slotCaption = new HeadingLabel(QStringLiteral("spkEff.currentEffect"), m_slotList, column);
    // A drop-down's own name is its current entry for screen readers; the caption labels it.
    m_slotCaption->setBuddy(m_slotList);

    m_nameField = new QLineEdit(column);
    m_nameField->setMaxLength(kNameLength);

    m_read = button("spkEff.read", column);
    m_write = button("spkEff.write", column);
    m_open = button("spkEff.open", column);
    m_save = button("spkEff.save", column);

    layout->addWidget(m_heading);
    layout->addWidget(m_slotCaption);
    layout->addWidget(m_slotList);
    layout->addWidget(m_nameField);
    for (const auto &[first, second] : { std::pair { m_read, m_write }, { m_open, m_save } }) {
        auto *row = new QHBoxLayout;
        row->addWidget(first);
        row->addWidget(second);
        layout->addLayout(row);
    }
    layout->addStretch(1);

    // QComboBox emits activated for a user's choice only. The setCurrentIndex in choose therefore
    // starts no read, and a refilled list does not either.
    connect(m_slotList, &QComboBox::activated, this, [this](int index) {
        choose(index);
        QCoro::connect(readChosenSlot(), this, [] {});
    });
    // textEdited comes from typing alone, so the setText in nameEdited does not call it again.
    // textChanged, used for the Write button below, also follows names set by choose.
    connect(m_nameField, &QLineEdit::textEdited, this, &SpeakerEffectPanel::nameEdited);
    connect(m_nameField, &QLineEdit::textChanged, this,
        [this] { m_write->setEnabled(!editedName().isEmpty()); });
    connect(m_read, &QPushButton::clicked, this, [this] { QCoro::connect(read(), this, [] {}); });
    connect(m_write, &QPushButton::clicked, this, [this] { QCoro::connect(write(), this, [] {}); });
    connect(m_open, &QPushButton::clicked, this, [this] { QCoro::connect(open(), this, [] {}); });
    connect(m_save, &QPushButton::clicked, this, [this] { QCoro::connect(save(), this, [] {}); });
    // The field starts empty and no textChanged has been emitted yet, so the button's first state
    // is set by hand.
    m_write->setEnabled(false);
    return column;
}

QPushButton *SpeakerEffectPanel::button(const char *key, QWidget *parent)
{
    auto *pushButton = new QPushButton(parent);
    // In a dialog, an auto-default button could be pressed by Enter typed in the name field.
    pushButton->setAutoDefault(false);
    // The button has no text yet; retranslate sets it from this key, now and after each language
    // change.
    m_buttonKeys.emplace_back(pushButton, QString::fromLatin1(key));
    return pushButton;
}

// Turns the list index into the processor's slot id: index 2 is slot 3 in the list as built here.
// 0 means no valid selection, and callers then leave the processor alone.
int SpeakerEffectPanel::selectedId() const
{
    if (m_selected < 0 || std::size_t(m_selected) >= m_slots.size())
        return 0;
    return m_slots[std::size_t(m_selected)].id;
}

QString SpeakerEffectPanel::editedName() const
{
    return m_nameField->text();
}

// Replaces the made-up names by the processor's and then reads the chosen slot's record. When the
// names can't be read, the list is shown again with what it had, and the record is still read.
QCoro::Task<> SpeakerEffectPanel::readNames()
{
    QPointer<SpeakerEffectPanel> self(this);
    if (!m_service)
        co_return;
    // Through the session's slots, so its list (the speaker choice elsewhere) holds the same.
    const device::Result<QStringList> names = co_await m_service->speakerSlots().rereadNames();
    // Tested before any member is used, since the panel may have been closed during the wait.
    if (!self)
        co_return;
    if (!names) {
        // The slots keep their first names; the panel stays usable.
        qCWarning(lcUi).noquote() << "Reading the speaker names failed:" << names.error();
    } else {
        m_slots.clear();
        // The id comes from the size before the push, so the first name gets 1 and the ids follow
        // the order of the answer.
        for (const QString &name : names.value())
            m_slots.push_back({ int(m_slots.size()) + 1, name });
    }
    showSlots(m_service ? m_service->fieldValue("system.spk") : 0);
    // Set after a failed read as well: it says that the attempt is over, not that the names came.
    m_namesLoaded = true;
    Q_EMIT namesRead();
    co_await readChosenSlot();
}

// Shows the selected slot's record without sending anything back, unlike read, which passes it
// through apply.
QCoro::Task<> SpeakerEffectPanel::readChosenSlot()
{
    // Each call takes a new ticket, so only the latest may show its result. If slot 2 is chosen
    // (ticket 5) and then slot 4 (ticket 6), the answer for slot 2 finds 5 against 6 and is
    // dropped, and the later call closes the overlay.
    const quint64 ticket = ++m_slotReads;
    const int slot = selectedId();
    // Cleared before the wait, so that a save during it, or after a failed read, does not pass off
    // the previous slot's values as this one's.
    m_recordKnown = false;
    m_slotLoaded = false;
    QPointer<SpeakerEffectPanel> self(this);
    if (slot != 0 && m_service) {
        m_loading.show(u"msg.loading");
        const device::Result<std::optional<model::ParamNode>> record
            = co_await m_service->readSpeakerPreset(slot);
        // The order matters: m_slotReads is a member and can be read only once the panel is known
        // to exist.
        if (!self || ticket != m_slotReads)
            co_return;
        m_loading.close();
        if (record && record.value().has_value()) {
            // The whole record, filter included: a Save then holds exactly what the slot holds.
            model::copyFields(m_info, *record.value());
            take(*record.value());
            m_recordKnown = true;
        } else {
            // The curve would show defaults as if the slot held them.
            qCWarning(lcUi).noquote()
                << "Reading speaker slot" << slot
                << "failed:" << (record ? QStringLiteral("no answer") : record.error());
            m_toasts->show(u"spkEff.readFailed");
        }
    }
    // Reached after a failure and with no slot selected too. It marks the end of the read;
    // m_recordKnown tells whether values came.
    m_slotLoaded = true;
    Q_EMIT slotRead();
}

// Fills the list from m_slots and selects the slot with the given id. With ids 1 to 10, 3 selects
// index 2, and an id not in the list, such as 0, selects the first entry.
void SpeakerEffectPanel::showSlots(int selected)
{
    m_slotList->clear();
    int index = 0;
    for (std::size_t position = 0; position < m_slots.size(); ++position) {
        m_slotList->addItem(m_slots[position].name);
        if (m_slots[position].id == selected)
            index = int(position);
    }
    if (m_slots.empty()) {
        // With -1, selectedId returns 0, which keeps the slot actions from reaching the processor
        // while the failure page is shown.
        m_selected = -1;
        m_pages->setCurrentWidget(m_failure);
        return;
    }
    m_pages->setCurrentIndex(0);
    choose(index);
}

// Makes an entry the selected one, in the list and in the name field, where it replaces whatever
// was typed. An index outside the list changes nothing. Reading the record is left to the caller.
void SpeakerEffectPanel::choose(int index)
{
    if (index < 0 || std::size_t(index) >= m_slots.size())
        return;
    m_selected = index;
    if (m_slotList->currentIndex() != index)
        m_slotList->setCurrentIndex(index);
    m_nameField->setText(m_slots[std::size_t(index)].name);
}

// Removes characters that are not allowed as they are typed or pasted. With "ab_c" and the cursor
// after the underscore, "ab" remains before it, so the cursor goes to 2 in "abc". The position
// must be taken before setText, which moves the cursor to the end.
void SpeakerEffectPanel::nameEdited(const QString &text)
{
    const QString kept = nameWithoutOtherCharacters(text);
    if (kept == text)
        return;
    // The cursor stays where it was among the characters that remain.
    const int cursor = m_nameField->cursorPosition();
    const int before = int(nameWithoutOtherCharacters(text.left(cursor)).size());
    m_nameField->setText(kept);
    m_nameField->setCursorPosition(before);
}

void SpeakerEffectPanel::bandEdited(int position, const model::EqBand &band)
{
    if (position < 0 || std::size_t(position) >= m_bands.size())
        return;
    // A view normally hands back the very band that m_info holds, which is then already up to
    // date. Another object is copied in first, because the field sent below is read from m_info.
    if (m_bands[std::size_t(position)] != &band)
        *m_bands[std::size_t(position)] = band;
    const int slot = selectedId();
    const model::FieldPtr field = m_info.fieldAt(bandPath(std::size_t(position)));
    if (slot == 0 || !m_service || !field)
        return;
    // The selected slot is named in the call; position 2 goes out as "speaker.eq.2".
    m_service->speakerSlots().writeFieldToSlot(
        *field, u"speaker.eq." + QString::number(position), slot);
}

// Copies a record's bands into m_info through m_bands and then refreshes both views once. A band
// the record lacks keeps its present value.
void SpeakerEffectPanel::take(const model::ParamNode &record)
{
    for (std::size_t position = 0; position < m_bands.size(); ++position) {
        if (const auto band
            = std::dynamic_pointer_cast<model::EqField>(record.fieldAt(bandPath(position))))
            *m_bands[position] = band->value;
    }
    m_eqPanel->checkChanges();
    m_curve->update();
}

// Shows the record's bands and sends the record to the selected slot. The result is received in
// the service's context and the handler uses only the slot number, so a failure can still be
// logged after the panel is closed.
void SpeakerEffectPanel::apply(const model::ParamNode &record)
{
    take(record);
    const int slot = selectedId();
    if (slot == 0 || !m_service)
        return;
    // Not awaited: the notice comes at once while the fields go out one by one.
    QCoro::connect(m_service->speakerSlots().applySpeakerPreset(record, slot), m_service.data(),
        [slot](const device::Result<void> &sent) {
            if (!sent)
                qCWarning(lcUi).noquote()
                    << "Sending the speaker preset to slot" << slot << "failed:" << sent.error();
        });
}

QCoro::Task<> SpeakerEffectPanel::read()
{
    const int slot = selectedId();
    if (slot == 0 || !m_service)
        co_return;
    QPointer<SpeakerEffectPanel> self(this);
    m_loading.show(u"msg.loading");
    // The outer result tells whether the request worked, the optional whether a record came; read
    // needs both.
    const device::Result<std::optional<model::ParamNode>> record
        = co_await m_service->readSpeakerPreset(slot);
    if (!self)
        co_return;
    const bool read = record && record.value().has_value();
    if (read) {
        apply(*record.value());
        m_recordKnown = true;
    }
    m_loading.close();
    m_toasts->show(read ? u"spkEff.readSuccess" : u"spkEff.readFailed");
}

// Stores the typed name for the selected slot. Slot and name are taken before the wait, so a later
// choice or edit does not change what is written.
QCoro::Task<> SpeakerEffectPanel::write()
{
    const int slot = selectedId();
    const QString name = editedName();
    if (slot == 0 || name.isEmpty() || !m_service)
        co_return;
    QPointer<SpeakerEffectPanel> self(this);
    m_loading.show(u"msg.loading");
    const device::Result<void> written
        = co_await m_service->speakerSlots().writeSpeakerPreset(slot, name);
    if (!self)
        co_return;
    if (written) {
        // The new name is shown only once it is written. The entry is looked up by id, as
        // readNames may have rebuilt the list during the wait.
        for (std::size_t position = 0; position < m_slots.size(); ++position) {
            if (m_slots[position].id == slot) {
                m_slots[position].name = name;
                m_slotList->setItemText(int(position), name);
            }
        }
    }
    m_loading.close();
    m_toasts->show(written ? u"spkEff.writeSuccess" : u"spkEff.writeFailed");
}

QCoro::Task<> SpeakerEffectPanel::open()
{
    QPointer<SpeakerEffectPanel> self(this);
    const std::optional<QString> path
        = co_await m_platform.openFileName(this, text::text(u"spkEff.open"), fileFilter());
    // The file dialog can stay open for long, so panel and service are both tested again. No path
    // ends it without a notice.
    if (!self || !path || !m_service)
        co_return;
    m_loading.show(u"msg.loading");
    const device::Result<model::ParamNode> opened
        = co_await m_service->presetFiles().openSpeakerEffect(*path);
    if (!self)
        co_return;
    m_loading.close();
    if (!opened) {
        qCWarning(lcUi).noquote() << "Opening the speaker effect failed:" << opened.error();
        m_toasts->show(text::withReason(u"spkEff.openFailed", opened.error()));
        co_return;
    }
    apply(opened.value());
    // The opened values count as known, so they can be saved even if reading the slot had failed.
    m_recordKnown = true;
    m_toasts->show(u"spkEff.openSuccess");
}

QCoro::Task<> SpeakerEffectPanel::save()
{
    QPointer<SpeakerEffectPanel> self(this);
    const std::optional<QString> path
        = co_await m_platform.saveFileName(this, text::text(u"spkEff.save"), fileFilter());
    if (!self || !path || !m_service)
        co_return;
    // Defaults saved as if the processor held them would be a file of nothing.
    if (!m_recordKnown) {
        m_toasts->show(
            text::withReason(u"msg.saveProfile.fail", text::text(u"reason.slotNotRead")));
        co_return;
    }
    // The notice waits for the file: a full disk or a read-only folder must not read as saved.
    const device::Result<void> saved
        = co_await m_service->presetFiles().saveSpeakerEffect(withExtension(*path), m_info);
    if (!self)
        co_return;
    if (!saved) {
        qCWarning(lcUi).noquote() << "Saving the speaker effect failed:" << saved.error();
        m_toasts->show(text::withReason(u"msg.saveProfile.fail", saved.error()));
        co_return;
    }
    m_toasts->show(u"spkEff.saveSuccess");
}

// Qt sends LanguageChange when a translator is installed or removed; the base class still gets the
// event afterwards.
void SpeakerEffectPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Sets the texts that this panel looks up itself. It runs once during construction, after the
// widgets exist, and again on each language change.
void SpeakerEffectPanel::retranslate()
{
    for (const auto &[pushButton, key] : m_buttonKeys) {
        const QString shown = text::text(key);
        pushButton->setText(shown);
        pushButton->setAccessibleName(shown);
    }
    // The field's placeholder is the only label it has.
    const QString placeholder = text::text(u"spkEff.inputName");
    m_nameField->setPlaceholderText(placeholder);
    m_nameField->setAccessibleName(placeholder);
    m_failure->setText(text::text(u"spkEff.loadEffFail"));
}

} // namespace ui
