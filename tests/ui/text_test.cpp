/*
 * Checks that text() turns a key into the wording of the current language, and that the wording
 * changes when the language does. text() takes no service argument, so a test steers it through
 * what is alive in its scope: a TextService, or a TextTranslator installed on the application.
 * Both are built as locals, and their end puts the next test back at the Chinese start state. Most
 * expected strings are spelled out here instead of being read from the tables, so a changed entry
 * shows up as a failure.
 */
#include "ui/text/failuretext.h"
#include "ui/text/languagetable.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"
#include "ui/text/texttranslator.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ui::text;

namespace {

struct Sample
{
    const char16_t *key;
    const char16_t *english;
    const char16_t *chinese;
};

// Texts as users know them, odd spelling, trailing space and capitals included.
const Sample kSamples[] = {
    { u"connected", u"Connected", u"已连接" },
    { u"disconnected", u"Offline", u"已断开" },
    { u"msg.syncing_data", u"Syncing data", u"正在同步数据" },
    { u"msg.device_disconnected", u"Device is disonnnected", u"设备已断开" },
    { u"sys.currentProfile", u"Current ", u"当前模式" },
    { u"sys.oldPassword", u"Old password", u"请输入密码" },
    { u"tab.mic", u"Mic 1.2", u"话筒1/2" },
    { u"eq.q", u"Q", u"Q值" },
    { u"upgrade.browse", u"BROWSE", u"浏览" },
    { u"upgrade.download", u"DOWNLOAD", u"下载" },
    { u"upgrade.updating", u"UPDATING", u"更新中" },
    { u"eff.revLate", u"Later Reflection", u"后期" },
    { u"msg.unapplied_changes", u"You have unapplied changes, please click Write to save changes",
        u"您有未应用的更改，请点击写入保存更改" },
    { u"troubleshoot.msg2", u"It is recommended to use Windows 10 or above",
        u"建议使用Win10及以上操作系统" },
};

// Reads up to the terminating zero, since no length is passed, so the argument must be a
// null-terminated string.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// A caption that holds its key and re-reads it on a language change, as every widget does.
class KeyLabel : public QLabel
{
public:
    KeyLabel(QString key, QWidget *parent)
        : QLabel(parent)
        , m_key(std::move(key))
    {
        // Reads the member, not the parameter, which the initialiser list has already moved from.
        setText(ui::text::text(m_key));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // Qt hands this event from a window down to its child widgets, so a label needs no
        // connection to the service.
        if (event->type() == QEvent::LanguageChange)
            setText(ui::text::text(m_key));
        // The base class gets every change event, the language change included, because QLabel
        // also reacts to others such as font and style changes.
        QLabel::changeEvent(event);
    }

private:
    // The key is kept because a shown text cannot be looked up again: "Connected" is no key and
    // would come back unchanged.
    QString m_key;
};

} // namespace

TEST(Text, SamplesReadInChineseAtStartInEnglishAfterASwitchAndInChineseAgain)
{
    TextService service;
    EXPECT_EQ(service.language(), Language::Zh);
    for (const Sample &sample : kSamples)
        EXPECT_EQ(text(sample.key), s(sample.chinese)) << s(sample.key).toStdString();

    // Created after the start check and before the first switch, so it counts the three calls
    // below: English, the toggle to Chinese, and a repeated Chinese that must add nothing.
    QSignalSpy changes(&service, &TextService::languageChanged);
    service.setLanguage(Language::En);
    for (const Sample &sample : kSamples)
        EXPECT_EQ(text(sample.key), s(sample.english)) << s(sample.key).toStdString();

    service.toggle();
    EXPECT_EQ(service.language(), Language::Zh);
    EXPECT_EQ(text(u"msg.syncing_data"), QStringLiteral("正在同步数据"));
    service.setLanguage(Language::Zh); // no change, no signal
    // An assertion that ends the test, because the next lines index both entries.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes[0][0].value<Language>(), Language::En);
    EXPECT_EQ(changes[1][0].value<Language>(), Language::Zh);
}

TEST(Text, ChineseWithoutAnyTextServiceAndAgainWhenTheServiceIsGone)
{
    EXPECT_EQ(text(u"connected"), QStringLiteral("已连接"));
    {
        // The inner scope ends the service while its language is still English, so the last check
        // shows that its end alone brings Chinese back.
        TextService service;
        service.setLanguage(Language::En);
        EXPECT_EQ(text(u"connected"), QStringLiteral("Connected"));
    }
    EXPECT_EQ(text(u"connected"), QStringLiteral("已连接"));
}

TEST(Text, ATextThatIsNoKeyComesBackUnchanged)
{
    TextService service;
    service.setLanguage(Language::En);
    // Near misses: a group name, a real key with an extra part, and a Chinese text that belongs to
    // msg.device_disconnected but is not its key. The last entry is a null QString, which Qt
    // compares equal to an empty one.
    const QString cases[] = {
        QStringLiteral("Timed out waiting for the processor"),
        QStringLiteral("msg"), // a group, not a text
        QStringLiteral("msg.saveProfile"),
        QStringLiteral("msg.syncing_data.x"),
        QStringLiteral("设备已断开"),
        QString(),
    };
    for (const QString &notAKey : cases)
        EXPECT_EQ(text(notAKey), notAKey);
}

// A failure's message is followed by its cause: a file error cut to what the system said, a
// known cause in the page's language, an unknown one as it came, none when there is none.
TEST(Text, AFailureNamesItsReasonInThePagesLanguage)
{
    TextService service;
    struct Case
    {
        const char16_t *key;
        const char *reason;
        const char16_t *english;
        const char16_t *chinese;
    };
    // The second path contains ": " itself, so cutting at the first one would leave "b/x.sp: No
    // space left on device"; only the part after the last one may remain. "not connected" reads
    // like the key "disconnected", and an empty reason leaves no colon behind.
    const Case cases[] = {
        { u"msg.openProfile.fail", "Not a zip archive", u"Open failed: Not a zip archive",
            u"打开失败：不是 ZIP 压缩文件" },
        { u"msg.saveProfile.fail", "cannot write /media/a: b/x.sp: No space left on device",
            u"Save failed: No space left on device", u"写入失败：磁盘空间不足" },
        { u"msg.saveProfile.fail", "cannot open /home/u/x.sp: Permission denied",
            u"Save failed: Permission denied", u"写入失败：没有权限" },
        { u"msg.openProfile.fail", "invalid version or code",
            u"Open failed: invalid version or code", u"打开失败：版本或型号代码无效" },
        { u"msg.openProfile.fail", "not connected", u"Open failed: Offline", u"打开失败：已断开" },
        { u"msg.openProfile.fail", "checksum error", u"Open failed: checksum error",
            u"打开失败：checksum error" },
        { u"msg.openProfile.fail", "", u"Open failed", u"打开失败" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        // Both pairs deduce to the same type, which the braced list needs in order to be looped
        // over.
        for (const auto &[language, expected] :
            { std::pair { Language::En, c.english }, std::pair { Language::Zh, c.chinese } }) {
            service.setLanguage(language);
            EXPECT_EQ(withReason(c.key, QString::fromUtf8(c.reason)), QString::fromUtf16(expected));
        }
    }
}

TEST(Text, PlaceholdersAreFilledByName)
{
    TextService service;
    const Placeholders modes { { QStringLiteral("src"), QStringLiteral("Sing") },
        { QStringLiteral("dst"), QStringLiteral("Disco") } };
    EXPECT_EQ(text(u"msg.copy_mode_confirm", modes),
        QStringLiteral("是否将当前 Sing 模式数据复制到 Disco 模式？"));
    service.setLanguage(Language::En);
    EXPECT_EQ(text(u"msg.copy_mode_confirm", modes),
        QStringLiteral("Do you want to copy the current Sing mode data to Disco mode?"));
    // Without values the names stay in the text, braces included.
    EXPECT_EQ(text(u"msg.copy_mode_confirm"),
        QStringLiteral("Do you want to copy the current {{src}} mode data to {{dst}} mode?"));

    struct Case
    {
        const char16_t *input;
        const char16_t *expected;
    };
    // None of these inputs is a key, so filling must also work on a text that comes back as it is.
    // In "{{{src}}}" the inner "{{src}}" is replaced and the outer braces stay, which gives
    // "{Sing}".
    const Case cases[] = {
        { u"{{ src }} to {{dst }}", u"Sing to Disco" }, // one space inside the braces is allowed
        { u"{{  src}}", u"{{  src}}" }, // two are not
        { u"{{src}}{{src}} {{other}}", u"SingSing {{other}}" }, // no value: stays
        { u"{src} {{{src}}}", u"{src} {Sing}" },
        { u"", u"" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.input, modes), s(c.expected)) << s(c.input).toStdString();
}

TEST(Text, BothTablesHoldEveryKeyWithAText)
{
    QStringList chinese = LanguageTable::of(Language::Zh).keys();
    QStringList english = LanguageTable::of(Language::En).keys();
    // Sorting makes the comparison independent of the order in which each table lists its keys.
    chinese.sort();
    english.sort();
    // Adding or removing a key means changing this count too.
    EXPECT_EQ(chinese.size(), 432);
    EXPECT_EQ(chinese, english);
    for (const QString &key : chinese) {
        EXPECT_FALSE(LanguageTable::of(Language::Zh).find(key).isEmpty()) << key.toStdString();
        EXPECT_FALSE(LanguageTable::of(Language::En).find(key).isEmpty()) << key.toStdString();
    }
}

TEST(Text, AKeyMissingInTheLanguageFallsBackToChinese)
{
    // Texts of their own, so a hit in the program's tables cannot pass for the fallback.
    const LanguageTable english { { u"connected", u"Linked" } };
    const LanguageTable chinese { { u"connected", u"连上" }, { u"disconnected", u"离线" } };
    // The first table is asked first and the second is the fallback: "connected" is in both and
    // reads "Linked", while "disconnected" is only in the second and reads "离线".
    TextTranslator translator(english, chinese);
    // QTranslator's destructor takes it off the application again, so the following tests do not
    // see these two small tables.
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(text(u"connected"), QStringLiteral("Linked"));
    EXPECT_EQ(text(u"disconnected"), QStringLiteral("离线"));
}

TEST(Text, OneSwitchRelabelsAWindowAndAnOpenDialog)
{
    TextService service;
    QWidget window;
    auto *caption = new KeyLabel(QStringLiteral("connected"), &window);
    window.show();
    // A child of the window but also a local, so it must be declared after the window: it is then
    // destroyed first and leaves its parent before the parent deletes its children.
    QDialog dialog(&window);
    auto *row = new KeyLabel(QStringLiteral("troubleshoot.msg1"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(row);
    // open() returns at once, unlike exec(), so the test can switch the language while the dialog
    // is up.
    dialog.open();
    ASSERT_EQ(caption->text(), QStringLiteral("已连接"));
    ASSERT_EQ(row->text(), QStringLiteral("尝试联机连接失败"));

    service.setLanguage(Language::En);
    // Polls while events are processed, because the language change can reach the widgets through
    // the event queue after setLanguage() has returned.
    QTRY_COMPARE(caption->text(), QStringLiteral("Connected"));
    QTRY_COMPARE(row->text(), QStringLiteral("Failed to connect to device"));
    EXPECT_TRUE(dialog.isVisible());

    service.toggle();
    QTRY_COMPARE(row->text(), QStringLiteral("尝试联机连接失败"));
    QTRY_COMPARE(caption->text(), QStringLiteral("已连接"));
}
