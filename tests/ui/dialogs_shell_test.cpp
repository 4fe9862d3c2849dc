// The system dialogs opened from the shell, and pictures of them for a look by eye:
// <build>/tests/ui/pictures/dialog-*.png.
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/base/loadingoverlay.h"
#include "ui/base/toastnotice.h"
#include "ui/base/toastservice.h"
#include "ui/controls/slidercontrol.h"
#include "ui/dialogs/deviceoptionspanel.h"
#include "ui/dialogs/installerpasswordpanel.h"
#include "ui/dialogs/licencepage.h"
#include "ui/dialogs/locksection.h"
#include "ui/dialogs/passwordlock.h"
#include "ui/dialogs/presetsection.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/dialogs/systemdialogs.h"
#include "ui/dialogs/systempanel.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/tabrow.h"
#include "ui/text/text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using shelltest::ShellPage;

namespace {

// Drives the dialogs of a connected page as a user reaches them: a signal from the tab row or the
// menu bar asks for one, openDialog polls until it is visible, and its content is cast to the
// expected panel before anything is clicked or typed. One test walks the dialogs through sizes and
// languages, checking the layout and saving pictures; the other follows requests to the fake
// platform's call record, the licence page and the notices. Dialogs are found by visibility alone,
// so each must be gone before the next is requested.
ui::ShellDialog *openDialog(ui::DevicePage &page)
{
    ui::ShellDialog *found = nullptr;
    const bool opened = shelltest::eventually([&] {
        for (ui::ShellDialog *dialog : page.window()->findChildren<ui::ShellDialog *>()) {
            if (dialog->isVisible())
                found = dialog;
        }
        return found != nullptr;
    });
    return opened ? found : nullptr;
}

// The page with the dialog drawn over it where it stands.
QImage picture(ui::DevicePage &page, ui::ShellDialog &dialog)
{
    QImage image = page.grab().toImage();
    QPainter painter(&image);
    // The difference of the two global origins is the dialog's place in page coordinates: a page
    // at (100, 100) and a dialog at (260, 180) give (160, 80). The dialog is grabbed separately
    // because a widget's grab leaves out other windows.
    painter.drawPixmap(dialog.mapToGlobal(QPoint()) - page.mapToGlobal(QPoint()), dialog.grab());
    return image;
}

// Every shown text control lies wholly inside the content and has at least the width its text
// needs, so nothing is cut off.
void expectNothingClipped(QWidget *content)
{
    const QRect inside = content->rect();
    for (QWidget *child : content->findChildren<QWidget *>()) {
        // Asked relative to the content, so the answer does not depend on whether the content's
        // own window is shown.
        if (!child->isVisibleTo(content))
            continue;
        if (!qobject_cast<QLabel *>(child) && !qobject_cast<QAbstractButton *>(child)
            && !qobject_cast<QComboBox *>(child) && !qobject_cast<QLineEdit *>(child))
            continue;
        // Controls may be nested several layouts deep, and geometry() would be relative to the
        // direct parent only, so the position is mapped up to the content.
        const QRect at(child->mapTo(content, QPoint()), child->size());
        EXPECT_TRUE(inside.contains(at))
            << child->metaObject()->className() << " " << child->objectName().toStdString();
        const auto *label = qobject_cast<QLabel *>(child);
        // The shared sliders lay out their own captions.
        const bool inSlider = child->parentWidget()
            && qobject_cast<ui::SliderControl *>(child->parentWidget()) != nullptr;
        // Only labels get the width check; buttons, drop-downs and edits are checked for position
        // alone. A wrapping label may be narrower than its text, and an empty one needs no room.
        if (label && !inSlider && !label->wordWrap() && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->minimumSizeHint().width())
                << label->text().toStdString();
        }
    }
}

} // namespace

// The tab row's System entry and the two device menu items open their dialogs in the shell's
// frame.
TEST(SystemDialogs, OpenFromTheTabRowAndTheMenu)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    struct Case
    {
        const char *name;
        std::function<void()> request;
        // The dialogs share one frame class, so the type of the content is what tells them apart.
        std::function<bool(QWidget *)> isContent;
        const char *pictureName;
    };
    const Case cases[] = {
        { "system", [&] { Q_EMIT page.tabRow()->systemRequested(); },
            [](QWidget *w) { return qobject_cast<ui::SystemPanel *>(w) != nullptr; },
            "dialog-system" },
        { "device options", [&] { Q_EMIT page.shellMenuBar()->deviceSettingRequested(); },
            [](QWidget *w) { return qobject_cast<ui::DeviceOptionsPanel *>(w) != nullptr; },
            "dialog-device-options" },
        { "installer password", [&] { Q_EMIT page.shellMenuBar()->installerPasswordRequested(); },
            [](QWidget *w) { return qobject_cast<ui::InstallerPasswordPanel *>(w) != nullptr; },
            "dialog-installer-password" },
    };
    // Each step changes either the language or the size, not both, and the last look ends in the
    // language the first one starts with, ready for the next dialog.
    const struct
    {
        QSize size;
        bool english;
        const char *suffix;
    } looks[] = {
        { { 980, 650 }, false, "-980x650-zh.png" },
        { { 980, 650 }, true, "-980x650-en.png" },
        { { 640, 360 }, true, "-640x360-en.png" },
        { { 640, 360 }, false, "-640x360-zh.png" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.request();
        // The QPointer turns null when the dialog is destroyed, which is how the wait after
        // close() knows it has gone.
        QPointer<ui::ShellDialog> dialog = openDialog(page);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(c.isContent(dialog->content()));
        for (const auto &look : looks) {
            SCOPED_TRACE(look.suffix);
            // The page is only asked to toggle, so the current language is compared first; an
            // unconditional call would flip a page that is already right.
            if ((page.language() == QLatin1String("en")) != look.english)
                page.toggleLanguage();
            page.resize(look.size);
            ASSERT_TRUE(shelltest::eventually([&] { return page.size() == look.size; }));
            // Texts of the other language post their layouts' requests in turn.
            for (int pass = 0; pass < 3; ++pass)
                QCoreApplication::processEvents();
            expectNothingClipped(dialog->content());
            // For the System dialog's first look this gives dialog-system-980x650-zh.png.
            const std::string name = std::string(c.pictureName) + look.suffix;
            EXPECT_TRUE(picture(page, *dialog).save(uitest::picturePath(name.c_str())));
        }
        dialog->close();
        // A closed dialog may outlive close() for a few event loop turns; without the wait, the
        // next openDialog could run while it still exists.
        ASSERT_TRUE(shelltest::eventually([&] { return dialog.isNull(); }));
        page.resize(980, 650);
    }
}

// The System dialog reports through the page's message boxes, asks the page's preset file flow
// and closes before the licence page is asked for; the password dialog reports as notices.
TEST(SystemDialogs, RouteTheirRequestsToThePage)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    Q_EMIT page.tabRow()->systemRequested();
    QPointer<ui::ShellDialog> dialog = openDialog(page);
    ASSERT_NE(dialog, nullptr);
    auto *system = qobject_cast<ui::SystemPanel *>(dialog->content());
    ASSERT_NE(system, nullptr);

    using Call = uitest::FakePlatform::Call;
    // Counts run over the whole test, so later expectations are cumulative: the guest's refusal
    // makes one message, the administrator's success the second.
    const auto calls = [&f](Call call) {
        return std::count_if(f.platform.calls.begin(), f.platform.calls.end(),
            [call](const uitest::FakePlatform::Record &r) { return r.call == call; });
    };
    // The processor starts with guest rights.
    QTest::mouseClick(system->presetSection()->writeButton(), Qt::LeftButton);
    ASSERT_TRUE(shelltest::eventually([&] { return calls(Call::Message) == 1; }));
    EXPECT_EQ(f.platform.calls.back().kind, ui::Platform::MessageKind::Warning);
    EXPECT_EQ(f.platform.calls.back().text, ui::text::text(u"msg.guestSave"));

    // An administrator's Write shows its overlay over the dialog, not under it.
    f.stack.service().setFieldValue("system.sysAuthorityCtrl", 1);
    // The new rights must have settled before the click, or the Write could still be judged as a
    // guest's.
    ASSERT_TRUE(f.settled());
    f.platform.answers.push_back(true); // Write asks before it stores over the mode: yes
    QTest::mouseClick(system->presetSection()->writeButton(), Qt::LeftButton);
    // Looked up straight after the click, with no event loop turn between, so the overlay has to
    // be up by the time the click returns. Searching under the dialog also proves whose child it
    // is.
    auto *overlay = dialog->findChild<ui::LoadingOverlay *>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    // The question answered above is not recorded as a Message, so the count rises by one for the
    // result alone.
    ASSERT_TRUE(shelltest::eventually([&] { return calls(Call::Message) == 2; }));
    EXPECT_EQ(f.platform.calls.back().kind, ui::Platform::MessageKind::Information);
    EXPECT_EQ(f.platform.calls.back().text, ui::text::text(u"msg.writeProfile.success"));
    EXPECT_TRUE(shelltest::eventually([&] { return overlay->isHidden(); }));

    QTest::mouseClick(system->presetSection()->openButton(), Qt::LeftButton);
    ASSERT_TRUE(shelltest::eventually([&] { return calls(Call::OpenFile) == 1; }));
    QTest::mouseClick(system->presetSection()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(shelltest::eventually([&] { return calls(Call::SaveFile) == 1; }));

    auto *dialogs = page.findChild<ui::SystemDialogs *>();
    ASSERT_NE(dialogs, nullptr);
    // The spy has to exist before the click, because the signal is expected within it and is
    // counted without waiting.
    QSignalSpy license(dialogs, &ui::SystemDialogs::licenseRequested);
    QTest::mouseClick(system->licenseLink(), Qt::LeftButton);
    EXPECT_EQ(license.count(), 1);
    ASSERT_TRUE(shelltest::eventually([&] { return dialog.isNull(); }));
    // Restricted to direct children, so a licence page placed inside some other widget of the page
    // would not pass.
    auto *notices = page.findChild<ui::LicencePage *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(notices, nullptr);
    EXPECT_TRUE(notices->isVisible());
    notices->hide();

    Q_EMIT page.shellMenuBar()->installerPasswordRequested();
    dialog = openDialog(page);
    ASSERT_NE(dialog, nullptr);
    auto *passwords = qobject_cast<ui::InstallerPasswordPanel *>(dialog->content());
    ASSERT_NE(passwords, nullptr);
    // The notice shows inside the dialog, not at the foot of the page underneath it, at the
    // design size and on a small window alike.
    for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
        SCOPED_TRACE(size.width());
        page.resize(size);
        ASSERT_TRUE(shelltest::eventually([&] { return page.size() == size; }));
        // The first round's notice may still be there in the second, so the existing ones are
        // remembered and only a notice outside this list counts as the answer.
        const QList<ui::ToastNotice *> before = dialog->findChildren<ui::ToastNotice *>();
        // The fourth digit sends the password by itself, and a refusal empties the field, so the
        // second round can type the same digits again.
        QTest::keyClicks(
            passwords->lockSection()->keyboardLock()->passwordField(), QStringLiteral("9876"));
        ui::ToastNotice *notice = nullptr;
        ASSERT_TRUE(shelltest::eventually([&] {
            for (ui::ToastNotice *shown : dialog->findChildren<ui::ToastNotice *>()) {
                if (!before.contains(shown))
                    notice = shown;
            }
            return notice != nullptr;
        }));
        EXPECT_EQ(notice->textKey(), QStringLiteral("msg.invalid_password"));
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(
            dialog->rect().contains(QRect(notice->mapTo(dialog, QPoint()), notice->size())));
        // The page's own toast service must stay empty, which shows the notice was not raised
        // there as well.
        EXPECT_TRUE(f.feedback.toasts().notices().isEmpty());
    }
    // Still the two from the Write steps: neither the file requests nor the refused passwords
    // opened a message box.
    EXPECT_EQ(calls(Call::Message), 2);
    dialog->close();
}
