#pragma once

#include "model/params/paramnode.h"
#include "ui/base/loadingservice.h"
#include "ui/base/toastservice.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace device {
class DeviceService;
} // namespace device

namespace model {
class EqBand;
}

namespace ui {

class EqCurveView;
class EqPageServices;
class EqPanel;
class HeadingLabel;
class Platform;

// The speaker preset editor: the processor's ten numbered speaker preset slots, a name for the
// chosen one, its ten bands on an EQ panel and curve, and reading, writing, opening and saving a
// slot's preset. The panel keeps its own record (not part of the session's trees), read from the
// chosen slot whenever one is chosen; band edits go straight to that slot. It has its own overlay
// and notices. What it reads from and sends to the processor goes through the session's speaker
// slots. Made when its page opens and gone when it closes; the session, the EQ services and the
// platform outlive it. UI thread only.
class SpeakerEffectPanel : public QWidget
{
    Q_OBJECT

public:
    struct Slot
    {
        int id = 0;
        QString name;
    };

    // The filter of the file dialogs.
    static QString fileFilter() { return QStringLiteral("Speaker effect(*.se)"); }
    // The letters a speaker name may hold: a–z, A–Z, 0–9, space and hyphen.
    [[nodiscard]] static QString nameWithoutOtherCharacters(const QString &name);

    // Reads the slot names at once.
    SpeakerEffectPanel(EqPageServices &services, device::DeviceService &service, Platform &platform,
        QWidget *parent = nullptr);
    ~SpeakerEffectPanel() override;

    [[nodiscard]] const std::vector<Slot> &slotEntries() const { return m_slots; }
    // The chosen slot's id, or 0 when none is chosen (the processor named no slots).
    [[nodiscard]] int selectedId() const;
    [[nodiscard]] QString editedName() const;
    // True once the slot names have been asked for and the answer handled.
    [[nodiscard]] bool namesLoaded() const { return m_namesLoaded; }
    // True once the chosen slot's preset has been asked for and the answer handled.
    [[nodiscard]] bool slotLoaded() const { return m_slotLoaded; }
    // The record holds what the chosen slot or an opened file holds (not the defaults it
    // started with, nor the remains of a read that failed).
    [[nodiscard]] bool recordKnown() const { return m_recordKnown; }
    [[nodiscard]] const model::ParamNode &info() const { return m_info; }
    [[nodiscard]] const std::vector<model::EqBand *> &bands() const { return m_bands; }

    // The user's actions; each reports through the panel's own notices.
    QCoro::Task<> read();
    QCoro::Task<> write();
    QCoro::Task<> open();
    QCoro::Task<> save();

    [[nodiscard]] LoadingService &loading() { return m_loading; }
    [[nodiscard]] ToastService &toasts() { return *m_toasts; }
    [[nodiscard]] QComboBox *slotList() const { return m_slotList; }
    [[nodiscard]] QLineEdit *nameField() const { return m_nameField; }
    [[nodiscard]] QPushButton *readButton() const { return m_read; }
    [[nodiscard]] QPushButton *writeButton() const { return m_write; }
    [[nodiscard]] QPushButton *openButton() const { return m_open; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    [[nodiscard]] QLabel *failureText() const { return m_failure; }
    [[nodiscard]] EqPanel *eqPanel() const { return m_eqPanel; }
    [[nodiscard]] EqCurveView *curve() const { return m_curve; }

Q_SIGNALS:
    void namesRead();
    void slotRead();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildColumn();
    QPushButton *button(const char *key, QWidget *parent);
    QCoro::Task<> readNames();
    void showSlots(int selected);
    void choose(int index);
    // Shows what the chosen slot holds, sending nothing back; a newer choice supersedes it.
    QCoro::Task<> readChosenSlot();
    void nameEdited(const QString &text);
    void bandEdited(int position, const model::EqBand &band);
    // Takes the record's bands and sends every field of the record to the chosen slot.
    void apply(const model::ParamNode &record);
    // Takes the record's bands only.
    void take(const model::ParamNode &record);
    void retranslate();

    QPointer<device::DeviceService> m_service;
    Platform &m_platform;
    model::ParamNode m_info;
    std::vector<model::EqBand *> m_bands;
    std::vector<Slot> m_slots;
    int m_selected = 0;
    bool m_namesLoaded = false;
    bool m_slotLoaded = false;
    bool m_recordKnown = false;
    // Counts slot reads: only the latest one's answer is shown.
    quint64 m_slotReads = 0;

    QStackedLayout *m_pages = nullptr;
    EqPanel *m_eqPanel = nullptr;
    EqCurveView *m_curve = nullptr;
    HeadingLabel *m_heading = nullptr;
    HeadingLabel *m_slotCaption = nullptr;
    QComboBox *m_slotList = nullptr;
    QLineEdit *m_nameField = nullptr;
    QPushButton *m_read = nullptr;
    QPushButton *m_write = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_failure = nullptr;
    std::vector<std::pair<QPushButton *, QString>> m_buttonKeys;
    LoadingService m_loading;
    ToastService *m_toasts = nullptr;
};

} // namespace ui
