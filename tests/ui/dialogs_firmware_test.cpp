#include "device/firmware/firmwareupdateflow.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/firmwareimage.h"
#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"
#include "tests/support/simlink.h"
#include "tests/ui/shellpage.h"
#include "ui/dialogs/firmwareupdatedialog.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/shell/shellmenubar.h"
#include "ui/text/textservice.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using ui::FirmwareUpdateDialog;
using ui::ShellDialog;
using ui::text::Language;

namespace {

using namespace std::chrono_literals;

constexpr auto kImagePath = "/media/usb/mz350-v2.enf";

// What a person sees of the update at one moment.
struct Seen
{
    QString status;
    QString percent; // empty while the progress is hidden
    friend bool operator==(const Seen &, const Seen &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Seen &seen)
    {
        return out << '"' << seen.status.toStdString() << "\" " << seen.percent.toStdString();
    }
};

// The dialog opened over a window, in front of the whole stack with the simulated processor.
struct FirmwareRig
{
    ui::text::TextService texts;
    sessiontest::SimLink link;
    uitest::FakePlatform platform;
    QWidget window;
    QPointer<ShellDialog> dialog;
    QPointer<FirmwareUpdateDialog> content;

    explicit FirmwareRig(Language language = Language::En, QSize size = { 980, 650 })
    {
        texts.setLanguage(language);
        window.setGeometry(QRect(QPoint(60, 40), size));
        window.show();
    }

    // Opens the dialog; the unit waiting for firmware is attached once the processor's link
    // is gone, as the real processor restarts into its loader.
    bool open(const QByteArray &image, bool unitPresent = true)
    {
        link.files.files.insert(QString::fromUtf8(kImagePath), image);
        dialog = FirmwareUpdateDialog::open(&window, &link.bridge, link.stack, platform, 1ms);
        content = qobject_cast<FirmwareUpdateDialog *>(dialog->content());
        if (!content || !QTest::qWaitForWindowExposed(dialog))
            return false;
        if (!sessiontest::spinUntil([this] { return !link.connection.connected(); }))
            return false;
        auto knobs = link.knobs();
        knobs.firmwareModePresent = unitPresent;
        link.setKnobs(knobs);
        return true;
    }

    // BROWSE, the file chosen, and its check waited for.
    void choose(const char *path = kImagePath)
    {
        platform.fileNames.push_back(QString::fromUtf8(path));
        QTest::mouseClick(content->browseButton(), Qt::LeftButton);
        EXPECT_TRUE(sessiontest::spinUntil([this, path] {
            return content->selectedFilePath() == QString::fromUtf8(path)
                && !content->checkingFile();
        }));
    }

    Seen seen() const
    {
        return { content->statusLabel()->isVisible() ? content->statusLabel()->text() : QString(),
            content->percentLabel()->isVisible() ? content->percentLabel()->text() : QString() };
    }

    // Everything seen from the start of an update to its end.
    std::vector<Seen> runUpdate(const std::function<void()> &whileRunning = {})
    {
        std::vector<Seen> trail;
        auto *flow = content->findChild<device::FirmwareUpdateFlow *>();
        const QMetaObject::Connection watch
            = QObject::connect(flow, &device::FirmwareUpdateFlow::changed, content, [&] {
                  if (trail.empty() || !(trail.back() == seen()))
                      trail.push_back(seen());
                  if (whileRunning && content->isUpdating())
                      whileRunning();
              });
        QTest::mouseClick(content->downloadButton(), Qt::LeftButton);
        EXPECT_TRUE(sessiontest::spinUntil([this] { return !content->isUpdating(); }, 20000));
        QObject::disconnect(watch);
        if (trail.empty() || !(trail.back() == seen()))
            trail.push_back(seen());
        return trail;
    }

    ~FirmwareRig()
    {
        if (dialog) {
            dialog->setClosable(true);
            dialog->reject();
        }
        auto knobs = link.knobs();
        knobs.firmwareModePresent = false;
        link.setKnobs(knobs);
        // Closing the dialog began looking for the processor again; that attempt waits on a
        // timer and would be left suspended, its frames never freed, once the link is gone.
        QCoro::waitFor(link.connection.disconnect());
        EXPECT_TRUE(
            sessiontest::spinUntil([this] { return !link.connection.attemptInProgress(); }));
    }
};

QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

void pressThroughAccessibility(QWidget *widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Writes the dialog's picture for a look by eye and checks that the reason it shows is drawn
// whole inside the frame.
void expectReasonDrawn(FirmwareRig &rig, const QString &file)
{
    SCOPED_TRACE(file.toStdString());
    const QImage picture = rig.dialog->grab().toImage();
    EXPECT_TRUE(picture.save(uitest::picturePath(file.toUtf8().constData())));
    const QLabel *status = rig.content->statusLabel();
    ASSERT_TRUE(status->isVisible());
    EXPECT_FALSE(status->text().isEmpty());
    const QRect area(status->mapTo(rig.dialog, QPoint(0, 0)), status->size());
    EXPECT_TRUE(picture.rect().contains(area));
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    EXPECT_GT(uitest::inkPixels(picture, area, picture.pixelColor(area.topLeft())), 0);
}

QByteArray threePartitionImage()
{
    return testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(2500) },
        { 0x9000, testsupport::bytePattern(500) }, { 0x20000, testsupport::bytePattern(1000) } });
}

} // namespace

// The processor's link goes when the dialog opens; the update shows every stage with its
// progress, the frame cannot be closed meanwhile, and closing it afterwards finds the
// processor again.
TEST(FirmwareUpdateDialog, UpdatesTheUnitStageByStageAndRestoresTheLinkOnClosing)
{
    FirmwareRig rig;
    ASSERT_TRUE(rig.link.connectAndSync());
    rig.link.processor->setSkippedPartitions({ 0x9000 });
    ASSERT_TRUE(rig.open(threePartitionImage()));
    FirmwareUpdateDialog &content = *rig.content;
    EXPECT_EQ(rig.dialog->closeButton(), nullptr); // the content has its own
    EXPECT_FALSE(content.downloadButton()->isEnabled());
    EXPECT_EQ(rig.seen(), Seen {});

    rig.choose();
    EXPECT_EQ(content.pathField()->text(), QString::fromUtf8(kImagePath));
    ASSERT_EQ(rig.platform.calls.size(), 1u);
    EXPECT_EQ(rig.platform.calls[0].filter, QStringLiteral("Firmware File(*.enf)"));
    // The file is checked before anything is sent: what it holds is shown at once.
    EXPECT_EQ(rig.seen(),
        (Seen { QStringLiteral("File checked: MZ350 V2.1, 3 partitions, 4000 bytes of firmware"),
            {} }));
    EXPECT_TRUE(content.downloadButton()->isEnabled());

    int checkedWhileRunning = 0;
    const auto trail = rig.runUpdate([&] {
        EXPECT_EQ(content.downloadButton()->text(), QStringLiteral("UPDATING..."));
        EXPECT_FALSE(content.downloadButton()->isEnabled());
        EXPECT_FALSE(content.browseButton()->isEnabled());
        EXPECT_FALSE(content.closeButton()->isEnabled());
        EXPECT_FALSE(rig.dialog->closable());
        // Neither the content's button, nor Escape, nor the frame lets it go.
        content.close();
        QTest::keyClick(rig.dialog, Qt::Key_Escape);
        rig.dialog->reject();
        EXPECT_TRUE(rig.dialog->isVisible());
        ++checkedWhileRunning;
    });
    EXPECT_GT(checkedWhileRunning, 5);
    const std::vector<Seen> expected = {
        { QStringLiteral("Initializing..."), {} },
        { QStringLiteral("Parsing firmware file"), {} },
        { QStringLiteral("Checking update mode"), QStringLiteral("10%") },
        { QStringLiteral("Verifying device model"), QStringLiteral("20%") },
        { QStringLiteral("Updating partition 1/3"), QStringLiteral("30%") },
        { QStringLiteral("Updating partition 1/3"), QStringLiteral("42%") },
        { QStringLiteral("Updating partition 1/3"), QStringLiteral("54%") },
        { QStringLiteral("Updating partition 1/3"), QStringLiteral("67%") },
        { QStringLiteral("Updating partition 2/3"), QStringLiteral("67%") },
        { QStringLiteral("Updating partition 3/3"), QStringLiteral("75%") },
        { QStringLiteral("Updating partition 3/3"), QStringLiteral("90%") },
        { QStringLiteral("Finalizing update"), QStringLiteral("95%") },
        { QStringLiteral("Update completed"), QStringLiteral("100%") },
        { QStringLiteral("Firmware update completed successfully"), {} },
    };
    EXPECT_EQ(trail, expected);
    EXPECT_TRUE(rig.link.processor->updateFinished());
    EXPECT_EQ(content.progress(), 100);
    EXPECT_EQ(content.downloadButton()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(content.closeButton()->isEnabled());
    EXPECT_TRUE(rig.dialog->closable());

    // The processor restarts in its normal mode; closing the dialog looks for it again.
    auto knobs = rig.link.knobs();
    knobs.firmwareModePresent = false;
    rig.link.setKnobs(knobs);
    EXPECT_FALSE(rig.link.connection.connected());
    QTest::mouseClick(content.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(rig.dialog->isVisible());
    EXPECT_TRUE(sessiontest::spinUntil([&] { return rig.link.connection.connected(); }, 10000));
    EXPECT_TRUE(rig.link.connection.shouldReconnect());
}

// A file that is no usable image is refused as soon as it is chosen: the reason is shown and
// DOWNLOAD stays disabled, so the unit never sees a packet of it.
TEST(FirmwareUpdateDialog, RefusesABadFileBeforeDownload)
{
    const QByteArray good
        = testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(10) } });
    QByteArray wrongDigest = good;
    wrongDigest[50] = char(wrongDigest[50] ^ 1);
    QByteArray wrongSignature = good;
    wrongSignature[0] = '!';
    const struct
    {
        Language language;
        QByteArray image; // null: no file at the path
        const char *status;
    } cases[] = {
        { Language::En, good.left(75),
            "This file cannot be used: Invalid firmware file: too small" },
        { Language::En, wrongSignature,
            "This file cannot be used: Invalid firmware file: wrong signature" },
        { Language::En, wrongDigest,
            "This file cannot be used: Invalid firmware file: hash verification failed" },
        { Language::En, good.chopped(1),
            "This file cannot be used: Invalid firmware file: segment data overflow" },
        { Language::En, {}, "This file cannot be used: No such file or directory" },
        { Language::Zh, good.left(75), "无法使用此文件：Invalid firmware file: too small" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        FirmwareRig rig(c.language);
        ASSERT_TRUE(rig.open(good));
        if (c.image.isNull())
            rig.link.files.files.remove(QString::fromUtf8(kImagePath));
        else
            rig.link.files.files.insert(QString::fromUtf8(kImagePath), c.image);
        const long packetsBefore = rig.link.backend->packetCount();
        rig.choose();
        EXPECT_EQ(rig.seen(), (Seen { QString::fromUtf8(c.status), {} }));
        EXPECT_FALSE(rig.content->downloadButton()->isEnabled());
        EXPECT_FALSE(QCoro::waitFor(rig.content->startUpdate()));
        EXPECT_EQ(rig.seen(), (Seen { QString::fromUtf8(c.status), {} }));
        EXPECT_EQ(rig.link.backend->packetCount(), packetsBefore);
        EXPECT_TRUE(rig.dialog->closable());
    }

    // A good file chosen next replaces the refusal, and the image checked is what is sent:
    // spoiling the file afterwards changes nothing.
    FirmwareRig rig;
    ASSERT_TRUE(rig.open(good.left(75)));
    rig.choose();
    EXPECT_FALSE(rig.content->downloadButton()->isEnabled());
    rig.link.files.files.insert(QString::fromUtf8(kImagePath), good);
    rig.choose();
    EXPECT_TRUE(rig.content->downloadButton()->isEnabled());
    rig.link.files.files.insert(QString::fromUtf8(kImagePath), wrongDigest);
    EXPECT_EQ(rig.runUpdate().back(),
        (Seen { QStringLiteral("Firmware update completed successfully"), {} }));
    EXPECT_TRUE(rig.link.processor->updateFinished());
}

// A checked image can still fail at the unit: the failure ends the update at once with its
// text after the translated prefix, and nothing claims success.
TEST(FirmwareUpdateDialog, FailuresAtTheUnitShowTheirTextsAfterTheTranslatedPrefix)
{
    const QByteArray good
        = testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(10) } });
    const struct
    {
        Language language;
        bool unitPresent;
        QByteArray image;
        const char *status;
        bool reachesTheUnit;
    } cases[] = {
        { Language::En, false, good, "Failed to update: No device found", false },
        { Language::En, true,
            testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(10) } }, "OTHER-9"),
            "Failed to update: Firmware model mismatch", true },
        { Language::Zh, true,
            testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(10), 0xff, true } }),
            "更新失败: Partition verification fail", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        FirmwareRig rig(c.language);
        ASSERT_TRUE(rig.open(c.image, c.unitPresent));
        rig.choose();
        const long packetsBefore = rig.link.backend->packetCount();
        const auto trail = rig.runUpdate();
        EXPECT_EQ(trail.back(), (Seen { QString::fromUtf8(c.status), {} }));
        EXPECT_EQ(rig.content->progress(), 0);
        EXPECT_EQ(rig.link.backend->packetCount() > packetsBefore, c.reachesTheUnit);
        EXPECT_TRUE(rig.content->downloadButton()->isEnabled());
        EXPECT_TRUE(rig.dialog->closable());
        EXPECT_FALSE(rig.link.processor->updateFinished());
    }
}

// The unit is pulled out in the middle of a partition: the update ends with the failure, no
// step after it claims success, and the unit plugged in again takes the image from the start.
TEST(FirmwareUpdateDialog, AUnitPulledOutMidUpdateFailsAndCanBeUpdatedOnceBack)
{
    FirmwareRig rig;
    ASSERT_TRUE(rig.open(threePartitionImage()));
    auto knobs = rig.link.knobs();
    knobs.firmwareUnitLeavesAfter = 2000; // in the second chunk of the first partition
    rig.link.setKnobs(knobs);
    rig.choose();
    const auto trail = rig.runUpdate();
    const std::vector<Seen> expected = {
        { QStringLiteral("Initializing..."), {} },
        { QStringLiteral("Parsing firmware file"), {} },
        { QStringLiteral("Checking update mode"), QStringLiteral("10%") },
        { QStringLiteral("Verifying device model"), QStringLiteral("20%") },
        { QStringLiteral("Updating partition 1/3"), QStringLiteral("30%") },
        { QStringLiteral("Updating partition 1/3"), QStringLiteral("42%") },
        { QStringLiteral("Failed to update: No response from device"), {} },
    };
    EXPECT_EQ(trail, expected);
    EXPECT_EQ(rig.content->progress(), 0);
    EXPECT_FALSE(rig.link.processor->updateFinished());
    EXPECT_TRUE(rig.content->downloadButton()->isEnabled());
    EXPECT_TRUE(rig.dialog->closable());
    EXPECT_FALSE(rig.link.connection.connected());

    EXPECT_EQ(rig.runUpdate().back(),
        (Seen { QStringLiteral("Firmware update completed successfully"), {} }));
    EXPECT_TRUE(rig.link.processor->updateFinished());
}

// A language switch re-reads the file's check and an update's outcome; a new file clears the
// outcome and shows its own check.
TEST(FirmwareUpdateDialog, FollowsTheLanguageAndANewFileClearsTheOutcome)
{
    FirmwareRig rig;
    ASSERT_TRUE(rig.open(threePartitionImage(), /*unitPresent=*/false));
    rig.link.files.files.insert(QStringLiteral("/tmp/other.enf"), QByteArray(75, 'x'));
    rig.choose();
    FirmwareUpdateDialog &content = *rig.content;
    rig.texts.setLanguage(Language::Zh);
    ASSERT_TRUE(sessiontest::spinUntil(
        [&] { return content.browseButton()->text() == QStringLiteral("浏览"); }));
    EXPECT_EQ(content.statusLabel()->text(),
        QStringLiteral("文件检查通过：MZ350 V2.1，3 个分区，固件 4000 字节"));
    rig.runUpdate();
    EXPECT_EQ(content.statusLabel()->text(), QStringLiteral("更新失败: No device found"));

    rig.texts.setLanguage(Language::En);
    ASSERT_TRUE(sessiontest::spinUntil(
        [&] { return content.browseButton()->text() == QStringLiteral("BROWSE"); }));
    EXPECT_EQ(content.statusLabel()->text(), QStringLiteral("Failed to update: No device found"));
    rig.texts.setLanguage(Language::Zh);
    ASSERT_TRUE(sessiontest::spinUntil(
        [&] { return content.browseButton()->text() == QStringLiteral("浏览"); }));
    EXPECT_EQ(content.downloadButton()->text(), QStringLiteral("下载"));
    const struct
    {
        QWidget *widget;
        QString name;
    } named[] = {
        { content.pathField(), QStringLiteral("固件文件") },
        { content.browseButton(), QStringLiteral("浏览") },
        { content.downloadButton(), QStringLiteral("下载") },
    };
    for (const auto &n : named)
        EXPECT_EQ(accessibleName(n.widget), n.name);

    // BROWSE pressed as a screen reader does; a cancelled choice keeps the outcome.
    pressThroughAccessibility(content.browseButton());
    ASSERT_TRUE(sessiontest::spinUntil([&] { return rig.platform.calls.size() == 2u; }));
    EXPECT_EQ(content.statusLabel()->text(), QStringLiteral("更新失败: No device found"));
    rig.platform.fileNames.push_back(QStringLiteral("/tmp/other.enf"));
    pressThroughAccessibility(content.browseButton());
    ASSERT_TRUE(sessiontest::spinUntil([&] {
        return content.statusLabel()->text()
            == QStringLiteral("无法使用此文件：Invalid firmware file: too small");
    }));
    EXPECT_EQ(content.pathField()->text(), QStringLiteral("/tmp/other.enf"));
    EXPECT_FALSE(content.downloadButton()->isEnabled());
}

// Idle and mid-update, in both languages, at the design size and a small window: for a look by
// eye, and nothing of the content may stand outside the frame.
TEST(FirmwareUpdateDialog, Pictures)
{
    for (const auto language : { Language::En, Language::Zh }) {
        for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
            const QString tag = QStringLiteral("%1-%2x%3")
                                    .arg(language == Language::En ? u"en" : u"zh")
                                    .arg(size.width())
                                    .arg(size.height());
            FirmwareRig rig(language, size);
            ASSERT_TRUE(rig.open(threePartitionImage()));
            rig.choose();
            QWidget &box = *rig.content;
            for (QWidget *part : { static_cast<QWidget *>(rig.content->downloadButton()),
                     static_cast<QWidget *>(rig.content->browseButton()),
                     static_cast<QWidget *>(rig.content->closeButton()),
                     static_cast<QWidget *>(rig.content->pathField()) }) {
                const QRect inBox(part->mapTo(&box, QPoint(0, 0)), part->size());
                EXPECT_TRUE(box.rect().contains(inBox)) << part->objectName().toStdString();
            }
            EXPECT_TRUE(rig.dialog->grab().save(uitest::picturePath(
                QStringLiteral("firmware-idle-%1.png").arg(tag).toUtf8().constData())));
            bool taken = false;
            rig.runUpdate([&] {
                if (taken || rig.content->progress() < 50)
                    return;
                taken = true;
                EXPECT_TRUE(box.rect().contains(
                    QRect(rig.content->percentLabel()->mapTo(&box, QPoint(0, 0)),
                        rig.content->percentLabel()->size())));
                EXPECT_TRUE(rig.dialog->grab().save(uitest::picturePath(
                    QStringLiteral("firmware-updating-%1.png").arg(tag).toUtf8().constData())));
            });
            EXPECT_TRUE(taken);
        }
        // A refused file, and an update that lost its unit half-way, at the design size.
        const QString tag = language == Language::En ? QStringLiteral("en") : QStringLiteral("zh");
        FirmwareRig rig(language);
        ASSERT_TRUE(rig.open(threePartitionImage().chopped(1)));
        rig.choose();
        expectReasonDrawn(rig, QStringLiteral("firmware-refused-%1.png").arg(tag));
        rig.link.files.files.insert(QString::fromUtf8(kImagePath), threePartitionImage());
        auto knobs = rig.link.knobs();
        knobs.firmwareUnitLeavesAfter = 2000;
        rig.link.setKnobs(knobs);
        rig.choose();
        rig.runUpdate();
        expectReasonDrawn(rig, QStringLiteral("firmware-unit-lost-%1.png").arg(tag));
    }
}

// The Device menu's entry opens the dialog in its frame over the page's window and lets the
// processor's link go.
TEST(FirmwareUpdateDialog, OpensFromTheDeviceMenu)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    Q_EMIT f.page->shellMenuBar()->firmwareUpdateRequested();
    auto *dialog = f.page->window()->findChild<ShellDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_NE(qobject_cast<FirmwareUpdateDialog *>(dialog->content()), nullptr);
    EXPECT_EQ(dialog->width(), f.page->window()->width() * 60 / 100);
    EXPECT_TRUE(shelltest::eventually([&] { return !f.page->connection().connected(); }));
    dialog->reject();
}
