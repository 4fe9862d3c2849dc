/*
 * Covers the report export from the dialog that gathers the choices to the flow that writes the
 * file. The dialog tests keep their settings in a temporary folder, so one dialog's entries reach
 * the next through the settings file alone. The flow test runs against a synchronised simulated
 * processor, with a FakePlatform that answers the save dialog from queued names and records the
 * messages shown.
 */
#include "tests/support/fakeplatform.h"
#include "tests/support/picturepath.h"
#include "tests/ui/dialogfixture.h"
#include "ui/dialogs/reportexportdialog.h"
#include "ui/text/textservice.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using uitest::FakePlatform;

// The lookup needs both the object name and the type to match, so replacing a field by another
// widget class fails here just as renaming it does.
template<typename T> T *child(QWidget &dialog, const char *name)
{
    auto *found = dialog.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Searches the items' data rather than their shown text, so the choice does not depend on the
// language. Data that is not found gives index -1, which clears the selection.
void choose(QComboBox *box, const char *data)
{
    box->setCurrentIndex(box->findData(QString::fromLatin1(data)));
}

// What was typed and chosen comes back in a new dialog of a later run (a new settings object
// on the same file); a cancelled dialog stores nothing.
TEST(ReportExportDialog, RemembersItsFieldsWhenAcceptedOnly)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    FakePlatform platform;
    {
        // The settings are declared before the dialog and so outlive it. At the end of the scope
        // the dialog goes first, then QSettings writes what is still pending to the file, ready
        // for the next block to read.
        QSettings settings(file, QSettings::IniFormat);
        ui::ReportExportDialog dialog(settings, platform, true);
        child<QLineEdit>(dialog, "venue")->setText(QStringLiteral("金色大厅"));
        child<QLineEdit>(dialog, "room")->setText(QStringLiteral("Room 3"));
        child<QLineEdit>(dialog, "installer")->setText(QStringLiteral("Wang"));
        child<QPlainTextEdit>(dialog, "note")
            ->setPlainText(QStringLiteral("bass set\nmics: leave"));
        choose(child<QComboBox>(dialog, "source"), "file");
        child<QLineEdit>(dialog, "file")->setText(QStringLiteral("/tmp/room.sp"));
        choose(child<QComboBox>(dialog, "language"), "en");
        choose(child<QComboBox>(dialog, "format"), "html");
        choose(child<QComboBox>(dialog, "page"), "letter");
        dialog.accept();
    }
    {
        QSettings settings(file, QSettings::IniFormat);
        ui::ReportExportDialog dialog(settings, platform, true);
        const ui::ReportChoices choices = dialog.choices();
        EXPECT_EQ(choices.cover.venue, "金色大厅");
        EXPECT_EQ(choices.cover.room, "Room 3");
        EXPECT_EQ(choices.cover.installer, "Wang");
        // The note has two lines, so its line break must survive the trip through the INI file.
        EXPECT_EQ(choices.cover.note, "bass set\nmics: leave");
        EXPECT_FALSE(choices.fromProcessor);
        EXPECT_EQ(choices.file, QStringLiteral("/tmp/room.sp"));
        EXPECT_EQ(choices.language, ui::text::Language::En);
        EXPECT_FALSE(choices.pdf);
        EXPECT_EQ(choices.page, report::PageSize::Letter);

        child<QLineEdit>(dialog, "venue")->setText(QStringLiteral("elsewhere"));
        // The changed venue is dropped here; the third dialog below must still show the one
        // accepted in the first block.
        dialog.reject();
    }
    QSettings settings(file, QSettings::IniFormat);
    const ui::ReportExportDialog dialog(settings, platform, true);
    EXPECT_EQ(dialog.choices().cover.venue, "金色大厅");
}

// Pictures for a look by eye, in both window languages: report-export-{zh,en}.png. Every label
// is shown whole.
TEST(ReportExportDialog, ShowsEveryLabelInBothLanguages)
{
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    FakePlatform platform;
    ui::text::TextService texts;
    for (const auto language : { ui::text::Language::Zh, ui::text::Language::En }) {
        texts.setLanguage(language);
        // Each dialog is built after the language is set, so there is no need to wait for a
        // language change to reach existing widgets.
        ui::ReportExportDialog dialog(settings, platform, true);
        dialog.show();
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            EXPECT_FALSE(label->text().isEmpty());
            // A label narrower than its size hint would have its text cut off.
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
        const QString name
            = language == ui::text::Language::Zh ? QStringLiteral("zh") : QStringLiteral("en");
        EXPECT_TRUE(dialog.grab().save(
            uitest::picturePath(QStringLiteral("report-export-") + name + QStringLiteral(".png"))));
    }
}

// Without a processor the dialog offers a file only, whatever was remembered.
TEST(ReportExportDialog, OffersAFileOnlyWithoutAProcessor)
{
    QTemporaryDir folder;
    QSettings settings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Stored before the dialog is built, so there is a remembered choice of the processor for the
    // missing processor to override.
    settings.setValue(QStringLiteral("report/source"), QStringLiteral("device"));
    FakePlatform platform;
    ui::ReportExportDialog dialog(settings, platform, false);
    EXPECT_FALSE(dialog.choices().fromProcessor);
}

// The export writes the processor's report where the save dialog says, with the format's
// ending added; a file that cannot be read is told and nothing is written.
TEST(ReportExport, WritesTheChosenFileOrTellsWhyNot)
{
    QTemporaryDir folder;
    dialogtest::Synced synced;
    FakePlatform platform;
    QWidget parent;
    ui::ReportExport flow(
        platform, synced.link.service, [] { return QStringLiteral("USB"); }, [] { return true; },
        &parent);

    // Source and format keep their defaults, and the first write is expected to make a PDF of the
    // processor's state.
    ui::ReportChoices choices;
    choices.cover.venue = "Blue Hall";
    choices.language = ui::text::Language::En;
    // The name has no ending, so the flow must turn "hall" into "hall.pdf" for the file to be
    // found below.
    const QString path = folder.filePath(QStringLiteral("hall"));
    platform.fileNames.push_back(path);
    // Runs the event loop until the task has finished, so the file and the message can be checked
    // straight after.
    QCoro::waitFor(flow.write(choices));
    QFile written(path + QStringLiteral(".pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
    ASSERT_FALSE(platform.calls.empty());
    EXPECT_EQ(platform.calls.back().kind, ui::Platform::MessageKind::Information);
    // The contents are checked where pdftotext is installed; elsewhere the PDF signature above has
    // to do. The "-" argument sends the extracted text to standard output.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), { written.fileName(), QStringLiteral("-") });
        ASSERT_TRUE(text.waitForFinished());
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("Blue Hall")));
        EXPECT_TRUE(out.contains(QStringLiteral("Sing (running) · Music")));
    }

    choices.fromProcessor = false;
    choices.file = folder.filePath(QStringLiteral("missing.sp"));
    choices.pdf = false;
    // A save name is queued although none should be used: a flow that wrote a report despite the
    // unreadable source would leave other.html behind and fail the next check.
    platform.fileNames.push_back(folder.filePath(QStringLiteral("other.html")));
    QCoro::waitFor(flow.write(choices));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("other.html"))));
    EXPECT_EQ(platform.calls.back().kind, ui::Platform::MessageKind::Error);
    EXPECT_TRUE(platform.calls.back().text.contains(QStringLiteral("missing.sp")))
        << platform.calls.back().text.toStdString();
}

} // namespace
