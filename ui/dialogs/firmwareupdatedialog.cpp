#include "ui/dialogs/firmwareupdatedialog.h"

#include "device/firmware/firmwarefile.h"
#include "device/firmware/firmwareupdateflow.h"
#include "device/stack/devicestack.h"
#include "ui/base/platform.h"
#include "ui/base/textscale.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/text/fixedcaptions.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr QStringView kFileFilter = u"Firmware File(*.enf)";

// The update sends the image that was checked when it was chosen, not what the file holds by
// then.
device::FirmwareUpdateFlow::FileReader checkedImageReader(std::shared_ptr<QByteArray> image)
{
    // The path the flow passes is ignored. The lambda shares the buffer instead of copying it, so
    // although it is made before a file is chosen, it reads the image that passed last. An empty
    // buffer fails with no text.
    return [image = std::move(image)](QString) -> QCoro::Task<device::Result<QByteArray>> {
        if (image->isEmpty())
            co_return device::Result<QByteArray>::fail(QString());
        co_return device::Result<QByteArray>::ok(*image);
    };
}

} // namespace

// The flow's reader shares the image buffer, so m_checkedImage must stay declared above m_flow:
// members are initialised in the order of their declaration, not of this list.
FirmwareUpdateDialog::FirmwareUpdateDialog(host::HostBridge *bridge, device::DeviceStack &stack,
    Platform &platform, std::chrono::milliseconds settleBeforeClose, QWidget *parent)
    : QWidget(parent)
    , m_stack(&stack)
    , m_checkedImage(std::make_shared<QByteArray>())
    , m_flow(new device::FirmwareUpdateFlow(
          bridge, checkedImageReader(m_checkedImage), settleBeforeClose, this))
    , m_platform(platform)
    , m_title(new QLabel(this))
    , m_close(new QToolButton(this))
    , m_fileLabel(new QLabel(this))
    , m_pathField(new QLineEdit(this))
    , m_browse(new QPushButton(this))
    , m_download(new QPushButton(this))
    , m_status(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
    , m_percent(new QLabel(this))
{
    setObjectName(QStringLiteral("firmware-update"));

    m_title->setObjectName(QStringLiteral("title"));
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setText(QStringLiteral("×"));
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    connect(m_close, &QToolButton::clicked, this, &FirmwareUpdateDialog::close);

    m_fileLabel->setObjectName(QStringLiteral("upgrade.firmware_file"));
    m_fileLabel->setBuddy(m_pathField);
    m_pathField->setObjectName(QStringLiteral("path"));
    m_pathField->setReadOnly(true);
    m_browse->setObjectName(QStringLiteral("upgrade.browse"));
    m_download->setObjectName(QStringLiteral("upgrade.download"));
    for (QPushButton *button : { m_browse, m_download }) {
        button->setCursor(Qt::PointingHandCursor);
        // Push buttons inside a QDialog are auto-default otherwise, and Enter could then press one
        // of them.
        button->setAutoDefault(false);
    }
    // A click cannot wait for a coroutine, so the task is started and its end ignored; its results
    // reach the screen through refresh().
    connect(m_browse, &QPushButton::clicked, this,
        [this] { QCoro::connect(selectFile(), this, [] {}); });
    connect(m_download, &QPushButton::clicked, this,
        [this] { QCoro::connect(startUpdate(), this, [](bool) {}); });

    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progressBar->setObjectName(QStringLiteral("progress"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_percent->setObjectName(QStringLiteral("percent"));
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The frame keeps its height while the status and the progress come and go.
    for (QWidget *part : { static_cast<QWidget *>(m_status), static_cast<QWidget *>(m_progressBar),
             static_cast<QWidget *>(m_percent) }) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
    }

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);
    layout->addLayout(header);
    auto *file = new QHBoxLayout;
    file->addWidget(m_fileLabel);
    file->addWidget(m_pathField, 1);
    file->addWidget(m_browse);
    layout->addLayout(file);
    auto *start = new QHBoxLayout;
    start->addStretch(1);
    start->addWidget(m_download);
    layout->addLayout(start);
    layout->addWidget(m_status);
    auto *progress = new QHBoxLayout;
    progress->addWidget(m_progressBar, 1);
    progress->addWidget(m_percent);
    layout->addLayout(progress);

    connect(m_flow, &device::FirmwareUpdateFlow::changed, this, &FirmwareUpdateDialog::refresh);
    // applyScale() reads the layout, so it must come after the layout is built. retranslate() ends
    // in refresh(), which also gives the empty dialog its disabled start button and hidden
    // progress.
    applyScale(kDesignTextSize);
    retranslate();
}

ShellDialog *FirmwareUpdateDialog::open(QWidget *window, host::HostBridge *bridge,
    device::DeviceStack &stack, Platform &platform, std::chrono::milliseconds settleBeforeClose)
{
    auto *dialog = new ShellDialog(window, ShellDialog::Frame::Centred60, false);
    dialog->setObjectName(QStringLiteral("firmware-update-dialog"));
    dialog->setNameKey(QStringLiteral("sys.firmwareUpdate"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *content = new FirmwareUpdateDialog(bridge, stack, platform, settleBeforeClose);
    // Scaled once by hand, since the signal connected below tells only of later changes.
    content->applyScale(dialog->baseTextSize());
    dialog->setContent(content);
    connect(dialog, &ShellDialog::baseTextSizeChanged, content, &FirmwareUpdateDialog::applyScale);
    connect(content, &FirmwareUpdateDialog::closeRequested, dialog, &ShellDialog::reject);
    // The cross tests isUpdating() itself; the frame learns of a run only through this signal.
    connect(content, &FirmwareUpdateDialog::updatingChanged, dialog,
        [dialog](bool updating) { dialog->setClosable(!updating); });

    // The unit in update mode answers on its own USB identity; the processor's link waits.
    device::DeviceConnection &link = stack.connection();
    // Not awaited: the dialog opens without waiting for the link to go down.
    QCoro::connect(link.disconnect(), &link, [] {});
    // QDialog emits finished on accept and reject alike, so the link is sought again however the
    // dialog ends. The link is the context object, so the handler does not depend on the content,
    // which is deleted on closing.
    connect(dialog, &QDialog::finished, &link, [link = QPointer<device::DeviceConnection>(&link)] {
        if (!link)
            return;
        device::ConnectOptions options;
        // Read at closing time, so a type selected while the dialog was open is the one connected.
        options.type = link->selectedType();
        options.reconnect = true;
        QCoro::connect(link->connect(options), link.data(), [](const device::Result<void> &) {});
    });
    dialog->open();
    return dialog;
}

QCoro::Task<> FirmwareUpdateDialog::selectFile()
{
    if (isUpdating())
        co_return;
    QPointer<FirmwareUpdateDialog> self(this);
    const std::optional<QString> chosen = co_await m_platform.openFileName(
        window(), text::text(u"upgrade.firmware_file"), kFileFilter.toString());
    if (!self || !chosen || chosen->isEmpty() || isUpdating())
        co_return;
    m_path = *chosen;
    m_outcome = Outcome::None;
    m_error = {};
    m_check = {};
    m_check.state = FileCheck::State::Checking;
    m_checkedImage->clear();
    const int choice = ++m_choice;
    refresh();

    device::Result<QByteArray> read = device::Result<QByteArray>::fail(QString());
    if (m_stack)
        read = co_await m_stack->files().readFile(m_path, kMaxImageSize);
    if (!self || choice != m_choice || isUpdating())
        co_return;
    FileCheck check;
    if (!read) {
        check.state = FileCheck::State::Refused;
        check.error = read.error().isEmpty() ? QStringLiteral("Unknown error") : read.error();
    } else {
        auto parsed = device::FirmwareFile::parseFile(read.value());
        if (!parsed) {
            check.state = FileCheck::State::Refused;
            check.error = parsed.error();
        } else {
            const auto &image = parsed.value();
            check.state = FileCheck::State::Passed;
            check.ident = image.ident;
            check.partitions = int(image.segments.size());
            for (const device::FirmwareSegment &segment : image.segments)
                check.bytes += segment.data.size();
            *m_checkedImage = read.value();
        }
    }
    m_check = std::move(check);
    refresh();
}

QCoro::Task<bool> FirmwareUpdateDialog::startUpdate()
{
    // Tested here as well as through the button's enabled state, since callers can start an update
    // directly.
    if (m_check.state != FileCheck::State::Passed || isUpdating())
        co_return false;
    QPointer<FirmwareUpdateDialog> self(this);
    // Set before the flow starts, so that a refresh during the run takes its status and progress
    // from the flow instead of the file check.
    m_outcome = Outcome::Running;
    m_error = {};
    // The flow is this widget's child: when the widget goes, an update that has begun runs to
    // its end and only the outcome is dropped.
    const bool succeeded = co_await m_flow->startUpdate(m_path);
    if (!self || !m_flow)
        co_return succeeded;
    // The error is copied out of the flow, so a language switch can rebuild the status line and
    // the next choice can clear it.
    m_outcome = succeeded ? Outcome::Succeeded : Outcome::Failed;
    m_error = m_flow->error();
    refresh();
    co_return succeeded;
}

// Hides QWidget::close(), which is not virtual: a call through a QWidget pointer does not come
// here and skips this test.
void FirmwareUpdateDialog::close()
{
    if (!isUpdating())
        Q_EMIT closeRequested();
}

bool FirmwareUpdateDialog::isUpdating() const
{
    return m_flow && m_flow->isUpdating();
}

// The file check speaks only while the outcome is None. Once a run has started, its outcome takes
// over the line until another file is chosen.
QString FirmwareUpdateDialog::statusText() const
{
    switch (m_outcome) {
    case Outcome::None:
        return checkText();
    case Outcome::Running:
        return m_flow ? m_flow->status() : QString();
    case Outcome::Succeeded:
        return text::text(u"upgrade.success");
    case Outcome::Failed:
        return failureText(m_error);
    }
    return {};
}

QString FirmwareUpdateDialog::checkText() const
{
    switch (m_check.state) {
    case FileCheck::State::None:
        return {};
    case FileCheck::State::Checking:
        return text::text(u"upgrade.checking");
    case FileCheck::State::Passed:
        return text::text(u"upgrade.checked",
            { { QStringLiteral("ident"), m_check.ident },
                { QStringLiteral("partitions"), QString::number(m_check.partitions) },
                { QStringLiteral("bytes"), QString::number(m_check.bytes) } });
    case FileCheck::State::Refused:
        return text::text(u"upgrade.refused", { { QStringLiteral("error"), m_check.error } });
    }
    return {};
}

QString FirmwareUpdateDialog::failureText(const device::FirmwareUpdateError &error)
{
    // Every kind of failure reads the same: the translated prefix, then the error's own text
    // as it stands (installers quote it to support).
    const QString detail = error.text.isEmpty() ? QStringLiteral("Unknown error") : error.text;
    return text::text(u"upgrade.fail") + QStringLiteral(": ") + detail;
}

// Success gives 100 whatever the flow last reported, and a failed run falls back to 0.
int FirmwareUpdateDialog::progress() const
{
    switch (m_outcome) {
    case Outcome::Running:
        return m_flow ? m_flow->progress() : 0;
    case Outcome::Succeeded:
        return 100;
    case Outcome::None:
    case Outcome::Failed:
        return 0;
    }
    return 0;
}

// Everything is a whole-number fraction of the base size. With a base of 15, the margins are 22,
// 7, 7 and 22, the title is 20 pixels, the cross 22, the buttons at least 120 wide and the bar 10
// high.
void FirmwareUpdateDialog::applyScale(int base)
{
    // The cast holds because the constructor installs a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->setContentsMargins(base * 3 / 2, base / 2, base / 2, base * 3 / 2);
    layout->setSpacing(base);
    QFont title = font();
    title.setPixelSize(base * 4 / 3);
    title.setBold(true);
    m_title->setFont(title);
    QFont cross = font();
    cross.setPixelSize(base * 3 / 2);
    m_close->setFont(cross);
    for (QPushButton *button : { m_browse, m_download })
        button->setMinimumWidth(base * 8);
    // Small bases would make the bar too thin: a base of 5 gives 3, which is raised to 4.
    m_progressBar->setFixedHeight(std::max(4, base * 2 / 3));
    // Room for "100%" so the bar does not jump as the number grows.
    m_percent->setMinimumWidth(m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
}

void FirmwareUpdateDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The reserved width is in pixels of the font it was measured with, so a new font needs a new
    // measurement.
    if (event->type() == QEvent::FontChange)
        m_percent->setMinimumWidth(
            m_percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    QWidget::changeEvent(event);
}

void FirmwareUpdateDialog::retranslate()
{
    m_close->setAccessibleName(text::text(u"a11y.close"));
    m_close->setToolTip(m_close->accessibleName());
    m_title->setText(text::text(u"sys.firmwareUpdate"));
    m_fileLabel->setText(text::text(u"upgrade.firmware_file"));
    m_pathField->setAccessibleName(m_fileLabel->text());
    m_browse->setText(text::text(u"upgrade.browse"));
    m_browse->setAccessibleName(m_browse->text());
    refresh();
}

void FirmwareUpdateDialog::refresh()
{
    const bool updating = isUpdating();
    m_pathField->setText(m_path);
    m_pathField->setToolTip(m_path);
    m_browse->setEnabled(!updating);
    m_download->setText(updating ? text::text(u"upgrade.updating") + QStringLiteral("...")
                                 : text::text(u"upgrade.download"));
    m_download->setAccessibleName(m_download->text());
    m_download->setEnabled(m_check.state == FileCheck::State::Passed && !updating);
    m_close->setEnabled(!updating);

    const QString status = statusText();
    m_status->setText(status);
    m_status->setAccessibleName(status);
    m_status->setVisible(!status.isEmpty());
    const int value = progress();
    // The bar stays hidden until the flow reports more than 0, and goes again as soon as the run
    // ends, even though success sets its value to 100.
    const bool showProgress = updating && value > 0;
    m_progressBar->setValue(value);
    m_progressBar->setAccessibleName(status);
    m_percent->setText(QString::number(value) + text::caption::kPercent);
    m_progressBar->setVisible(showProgress);
    m_percent->setVisible(showProgress);

    // refresh() runs far more often than an update begins or ends, so only a change is announced.
    // The new state is stored before the signal, so a refresh caused by a receiver does not
    // announce it twice.
    if (updating != m_updating) {
        m_updating = updating;
        Q_EMIT updatingChanged(updating);
    }
}

} // namespace ui
