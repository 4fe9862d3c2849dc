/*
 * Drives QtPlatform's message boxes, yes/no question and file dialogs as real Qt widgets, with the
 * test playing the user. A call hands back a coroutine task, which Outcome or Done connects to.
 * The test then finds the dialog among the children of a Window's widget, clicks, types or
 * rejects, and waits for the result to arrive through the event loop. The order matters: the
 * dialog must be there once the call has returned, while the result may come only after the dialog
 * has been dismissed. Later tests add what outlives one dialog, namely the last folder per kind of
 * file and the language in force.
 */
#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"
#include "ui/base/qtplatform.h"
#include "ui/base/rememberedsettings.h"
#include "ui/text/failuretext.h"
#include "ui/text/textservice.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using ui::Platform;
using ui::QtPlatform;

namespace {

// Keeps a task's outcome once it completes; the test drives the dialog meanwhile.
template<typename T> struct Outcome
{
    // Receiver for the connection: the callback captures this, and QCoro drops it if context is
    // gone before the task completes.
    QObject context;
    // Empty until the task completes. For file dialogs T is itself an optional, so the outer one
    // says that the dialog has ended and the inner one whether a name was chosen.
    std::optional<T> value;

    explicit Outcome(QCoro::Task<T> task)
    {
        QCoro::connect(std::move(task), &context, [this](T result) { value = std::move(result); });
    }
};

// The counterpart of Outcome for tasks that return nothing: there is no value to store, so a flag
// marks completion.
struct Done
{
    QObject context;
    bool done = false;

    explicit Done(QCoro::Task<> task)
    {
        QCoro::connect(std::move(task), &context, [this] { done = true; });
    }
};

// A shown top-level window to open dialogs over. Its title is the one the message box tests expect
// to find on the box.
struct Window
{
    QWidget widget;
    Window()
    {
        widget.setWindowTitle(QStringLiteral("MZ350"));
        widget.show();
    }
    // Searches the whole tree below the widget, so a dialog is found only if the platform made it
    // a descendant of this window. Gives nullptr when there is none, hence the checks before use.
    template<typename T> T *open() { return widget.findChild<T *>(); }
};

} // namespace

TEST(QtPlatform, MessageBoxesShowTheirKindAndCompleteWhenDismissed)
{
    const std::pair<Platform::MessageKind, QMessageBox::Icon> cases[] = {
        { Platform::MessageKind::Plain, QMessageBox::NoIcon },
        { Platform::MessageKind::Information, QMessageBox::Information },
        { Platform::MessageKind::Warning, QMessageBox::Warning },
        { Platform::MessageKind::Error, QMessageBox::Critical },
    };
    QtPlatform platform;
    for (const auto &[kind, icon] : cases) {
        Window window;
        Done shown(platform.showMessage(&window.widget, kind, QStringLiteral("Save failed")));
        auto *box = window.open<QMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal); // opened, not run in a nested loop
        EXPECT_EQ(box->icon(), icon);
        EXPECT_EQ(box->text(), QStringLiteral("Save failed"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("MZ350"));
        // The task must still be pending while the box is open; without this check, a task that
        // completed at once would pass as well.
        EXPECT_FALSE(shown.done);
        box->button(QMessageBox::Ok)->click();
        // Turns the event loop until the flag is set or the wait times out, since completion may
        // arrive after click() has returned.
        QTRY_VERIFY(shown.done);
    }
}

// Pictures for a look by eye: failure boxes with their reasons in both languages over a window
// of 640 × 360; the box is no wider than the window.
TEST(QtPlatform, FailureBoxPictures)
{
    ui::text::TextService texts;
    QtPlatform platform;
    const std::pair<const char16_t *, const char *> failures[] = {
        { u"msg.saveProfile.fail",
            "cannot write /home/user/presets/a.sp: No space left on device" },
        { u"msg.openProfile.fail", "Not a zip archive" },
    };
    for (const auto &[language, suffix] : { std::pair { ui::text::Language::En, "en" },
             std::pair { ui::text::Language::Zh, "zh" } }) {
        texts.setLanguage(language);
        for (const auto &[key, reason] : failures) {
            Window window;
            window.widget.resize(640, 360);
            // The expected text is built once and used both for the call and for the comparison,
            // so the test does not depend on how key and reason are joined.
            const QString shownText = ui::text::withReason(key, QString::fromUtf8(reason));
            Done shown(
                platform.showMessage(&window.widget, Platform::MessageKind::Plain, shownText));
            auto *box = window.open<QMessageBox>();
            ASSERT_NE(box, nullptr);
            // Lets pending layout and paint events run, so that the sizes measured below are the
            // final ones.
            QApplication::processEvents();
            EXPECT_EQ(box->text(), shownText);
            EXPECT_LE(box->width(), 640);
            // The middle part of the key names the picture: "msg.saveProfile.fail" in English
            // gives message-saveProfile-failed-en.png.
            const std::string name = "message-"
                + QString::fromUtf16(key).section(u'.', 1, 1).toStdString() + "-failed-" + suffix
                + ".png";
            const QImage picture = box->grab().toImage();
            EXPECT_TRUE(picture.save(uitest::picturePath(name.c_str())));
            // The whole text is in the box and drawn: its label's area carries ink.
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            // The label's rectangle in the box's coordinates, so that it can be compared with the
            // box and used on the grabbed picture.
            const QRect text(label->mapTo(box, QPoint(0, 0)), label->size());
            EXPECT_TRUE(box->rect().contains(text));
            // A label lower than its text needs at this width would cut off the last wrapped
            // lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            // The colour at the label's top-left corner serves as the background, so no theme
            // colour is written into the test.
            EXPECT_GT(uitest::inkPixels(picture, text, picture.pixelColor(text.topLeft())), 0);
            box->button(QMessageBox::Ok)->click();
            QTRY_VERIFY(shown.done);
        }
    }
    // The loop ends in Chinese; English is put back for what follows.
    texts.setLanguage(ui::text::Language::En);
}

TEST(QtPlatform, TheQuestionHasYesAndNoAndReportsTheAnswer)
{
    QtPlatform platform;
    struct Case
    {
        const char *name;
        // How the user dismisses the box. Escape has no button of its own here: Qt maps it to the
        // single button with the No role, so it has to report false just like a click on No.
        std::function<void(QMessageBox *)> answer;
        bool expected;
    };
    const Case cases[] = {
        { "Yes", [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, true },
        { "No", [](QMessageBox *box) { box->button(QMessageBox::No)->click(); }, false },
        { "Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window window;
        Outcome<bool> answer(platform.askYesNo(&window.widget, QStringLiteral("Copy?")));
        auto *box = window.open<QMessageBox>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Copy?"));
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("Yes"));
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("No"));
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No)); // Enter overwrites nothing
        c.answer(box);
        QTRY_VERIFY(answer.value.has_value());
        EXPECT_EQ(*answer.value, c.expected);
    }
}

TEST(QtPlatform, ABoxWhoseWindowGoesAwayCountsAsDismissed)
{
    QtPlatform platform;
    auto window = std::make_unique<Window>();
    Outcome<bool> answer(platform.askYesNo(&window->widget, QStringLiteral("Copy?")));
    Done shown(platform.showMessage(&window->widget, Platform::MessageKind::Warning, QString()));
    // Destroying the parent deletes both open boxes without a button having been pressed. Both
    // tasks must still complete, or a coroutine waiting on them would hang for good; the question
    // then counts as No.
    window.reset();
    QTRY_VERIFY(answer.value.has_value());
    EXPECT_FALSE(*answer.value);
    QTRY_VERIFY(shown.done);
}

TEST(QtPlatform, FileDialogsGiveTheChosenNameOrNothing)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("hall.sp"));
    // The open dialog accepts existing files only, so an empty one has to be on disk before it can
    // be chosen.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString filter = QStringLiteral("Sound palette(*.sp)");
    QtPlatform platform;

    {
        Window window;
        Outcome<std::optional<QString>> chosen(
            platform.openFileName(&window.widget, QStringLiteral("Open"), filter));
        auto *dialog = window.open<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList { filter });
        dialog->selectFile(existing);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it, QDialog offers it
        QTRY_VERIFY(chosen.value.has_value());
        EXPECT_EQ(*chosen.value, std::optional<QString>(existing));
    }
    {
        Window window;
        Outcome<std::optional<QString>> chosen(
            platform.saveFileName(&window.widget, QStringLiteral("Save"), filter));
        auto *dialog = window.open<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->reject();
        QTRY_VERIFY(chosen.value.has_value());
        // The outer optional is set because the dialog has ended; the inner one is empty because
        // no name was chosen.
        EXPECT_EQ(*chosen.value, std::nullopt);
    }
}

TEST(QtPlatform, ASavedNameGetsTheFiltersExtensionAndTheNextDialogStartsInItsFolder)
{
    QTemporaryDir dir;
    const QString filter = QStringLiteral("Sound palette(*.sp)");
    QtPlatform platform;
    // The extension is added once: "hall" becomes "hall.sp", while "hall.sp" stays as it is and
    // does not become "hall.sp.sp".
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("hall"), QStringLiteral("hall.sp") },
        { QStringLiteral("hall.sp"), QStringLiteral("hall.sp") },
    };
    for (const auto &[typed, saved] : cases) {
        SCOPED_TRACE(typed.toStdString());
        Window window;
        Outcome<std::optional<QString>> chosen(
            platform.saveFileName(&window.widget, QStringLiteral("Save"), filter));
        auto *dialog = window.open<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        // The test creates no file in this folder, so accepting "hall.sp" meets no replace prompt.
        dialog->setDirectory(dir.path());
        dialog->selectFile(typed);
        static_cast<QDialog *>(dialog)->accept();
        QTRY_VERIFY(chosen.value.has_value());
        EXPECT_EQ(*chosen.value, std::optional<QString>(dir.filePath(saved)));
    }

    Window window;
    Outcome<std::optional<QString>> opened(
        platform.openFileName(&window.widget, QStringLiteral("Open"), filter));
    auto *dialog = window.open<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    // The folder came from the save dialogs above: the same platform object carries it over to an
    // open dialog with the same filter, here without any settings object.
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    dialog->reject();
    QTRY_VERIFY(opened.value.has_value());
}

TEST(QtPlatform, ABoxOpenedOverAModalDialogBelongsToThatDialog)
{
    QtPlatform platform;
    Window window;
    QDialog dialog(&window.widget);
    dialog.setModal(true);
    dialog.show();
    // Precondition of the test: Qt must already regard the dialog as the active modal widget when
    // the message is requested.
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    Done shown(platform.showMessage(
        &window.widget, Platform::MessageKind::Warning, QStringLiteral("Invalid password")));
    auto *box = dialog.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr); // not a child of the window the dialog blocks
    // The title is still the window's, although the box's parent is the dialog, which was given no
    // title.
    EXPECT_EQ(box->windowTitle(), QStringLiteral("MZ350"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(shown.done);
}

// Each kind of file (by the filter's extension) opens where a file of that kind was last chosen,
// in this run and in the next one (a new platform over the same settings file).
TEST(QtPlatform, EachKindOfFileDialogStartsInItsLastFolderAlsoInTheNextRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("presets")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("filters")));
    const QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    const QString presets = dir.filePath(QStringLiteral("presets"));
    const QString filters = dir.filePath(QStringLiteral("filters"));
    const QString presetFilter = QStringLiteral("Sound palette(*.sp)");
    const QString filterFilter = QStringLiteral("Filter settings (*.txt);;All files (*)");
    // The ASSERT macros return from the lambda only, so it has to return void, and a failure in
    // here does not stop the calling test.
    const auto saveIn = [](QtPlatform &platform, const QString &filter, const QString &folder) {
        Window window;
        Outcome<std::optional<QString>> chosen(
            platform.saveFileName(&window.widget, QStringLiteral("Save"), filter));
        auto *dialog = window.open<QFileDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(folder);
        dialog->selectFile(QStringLiteral("a"));
        static_cast<QDialog *>(dialog)->accept();
        QTRY_VERIFY(chosen.value.has_value());
        ASSERT_TRUE(chosen.value->has_value());
    };
    // Returns the folder an open dialog starts in, then rejects the dialog. ASSERT and QTRY macros
    // cannot be used in a function that returns a value, so a missing dialog yields an empty
    // folder, which fails the caller's comparison.
    const auto startsIn = [](QtPlatform &platform, const QString &filter) {
        Window window;
        Outcome<std::optional<QString>> opened(
            platform.openFileName(&window.widget, QStringLiteral("Open"), filter));
        auto *dialog = window.open<QFileDialog>();
        const QString folder = dialog ? dialog->directory().absolutePath() : QString();
        if (dialog)
            dialog->reject();
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened.value.has_value(); }));
        return folder;
    };
    {
        // Declared before the platform that points to it, so it is destroyed after it. The block
        // ends the first run before the second one opens the same file.
        ui::RememberedSettings remembered(settingsFile);
        QtPlatform platform(&remembered);
        saveIn(platform, presetFilter, presets);
        saveIn(platform, filterFilter, filters);
        // The filter file was saved later and elsewhere, so this fails if one last folder is
        // shared between the kinds.
        EXPECT_EQ(startsIn(platform, presetFilter), QDir(presets).absolutePath());
    }
    ui::RememberedSettings remembered(settingsFile);
    QtPlatform nextRun(&remembered);
    EXPECT_EQ(startsIn(nextRun, presetFilter), QDir(presets).absolutePath());
    EXPECT_EQ(startsIn(nextRun, filterFilter), QDir(filters).absolutePath());
}

// Qt's own texts follow the page's language: the standard buttons, the question's Yes and No
// and the file dialog's replace prompt are Chinese on a Chinese page and English again after.
TEST(QtPlatform, QtsOwnTextsSpeakThePagesLanguage)
{
    const QString qtFile = ui::text::qtTranslationFile(ui::text::Language::Zh);
    // Without Qt's translation file the Chinese expectations below could not hold, so the test is
    // skipped rather than failed.
    if (!QFile::exists(qtFile))
        GTEST_SKIP() << "Qt's Chinese translation " << qtFile.toStdString()
                     << " is not installed (Debian package qt6-translations-l10n)";
    // Looks the text up anew at every call, so the result follows the translators installed at
    // that moment.
    const auto replacePrompt = [] {
        return QCoreApplication::translate(
            "QFileDialog", "%1 already exists.\nDo you want to replace it?");
    };
    // Taken before the TextService exists, as the English text to compare with later.
    const QString englishPrompt = replacePrompt();
    QtPlatform platform;
    ui::text::TextService texts; // Chinese at start
    const struct
    {
        ui::text::Language language;
        const char16_t *yes;
        const char16_t *no;
    } cases[] = {
        { ui::text::Language::Zh, u"是", u"否" },
        { ui::text::Language::En, u"Yes", u"No" },
        { ui::text::Language::Zh, u"是", u"否" },
    };
    for (const auto &c : cases) {
        texts.setLanguage(c.language);
        SCOPED_TRACE(ui::text::languageCode(c.language).toString().toStdString());
        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
        const bool zh = c.language == ui::text::Language::Zh;
        const QString yes = buttons.button(QDialogButtonBox::Yes)->text(); // "&Yes", "是(&Y)"
        // Works on a copy, because remove() changes the string. Without the mnemonic mark "&Yes"
        // becomes "Yes" and "是(&Y)" becomes "是(Y)", so comparing the start fits both.
        EXPECT_TRUE(QString(yes).remove(u'&').startsWith(QStringView(c.yes))) << yes.toStdString();
        EXPECT_EQ(replacePrompt() != englishPrompt, zh) << replacePrompt().toStdString();

        Window window;
        Outcome<bool> answer(platform.askYesNo(&window.widget, QStringLiteral("Copy?")));
        auto *box = window.open<QMessageBox>();
        ASSERT_NE(box, nullptr);
        // Compared in full, unlike the standard button above: the question's own buttons carry no
        // mnemonic mark or suffix.
        EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QString::fromUtf16(c.yes));
        EXPECT_EQ(box->button(QMessageBox::No)->text(), QString::fromUtf16(c.no));
        box->button(QMessageBox::No)->click();
        QTRY_VERIFY(answer.value.has_value());
    }
}
