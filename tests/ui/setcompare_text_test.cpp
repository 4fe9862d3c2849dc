/*
 * Checks that the model's difference, family and channel texts read in the language in force. The
 * model takes its words from a lookup callback, so one table of cases runs twice, before and after
 * the language switch, against two expected wordings.
 */
#include "model/compare/setcompare.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <gtest/gtest.h>

using namespace ui::text;

namespace {

// How the screens hand the page's language to the model's texts.
std::string lookUp(std::string_view key)
{
    return text(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toStdString();
}

} // namespace

TEST(SetCompareText, RowsReadInThePagesLanguage)
{
    // Starts in Chinese here: the first pass over the cases runs before setLanguage.
    TextService service;
    struct Case
    {
        model::FieldDifference difference;
        const char16_t *chinese;
        const char16_t *english;
    };
    // Raw gains and thresholds are tenths, so -30 reads -3.0 dB, and the band in the key counts
    // from 0, so eq.3 reads EQ 4.
    const Case cases[] = {
        { { model::Family::Sing, "lr.eq.3.gain", -30, 15 },
            u"主输出 · EQ 4 · 增益：-3.0 dB → 1.5 dB", u"Main · EQ 4 · Gain: -3.0 dB → 1.5 dB" },
        { { model::Family::Dance, "mic3.compThrsh", -200, -150 },
            u"话筒3 · 启动电平：-20.0 dBu → -15.0 dBu", u"Mic 3 · Thrsh: -20.0 dBu → -15.0 dBu" },
        { { model::Family::Sing, "effect.revModel", 1, 3 }, u"效果 · 效果预设：房间 → 大厅",
            u"Effect · Rev Model: Room → Large Hall" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QString::fromStdString(model::differenceText(c.difference, lookUp)),
            QString::fromUtf16(c.chinese));
    }
    EXPECT_EQ(QString::fromStdString(model::familyText(model::Family::Dance, lookUp)),
        QStringLiteral("劲舞"));
    service.setLanguage(Language::En);
    for (const Case &c : cases) {
        EXPECT_EQ(QString::fromStdString(model::differenceText(c.difference, lookUp)),
            QString::fromUtf16(c.english));
    }
    EXPECT_EQ(QString::fromStdString(model::familyText(model::Family::Dance, lookUp)),
        QStringLiteral("Disco"));
    EXPECT_EQ(QString::fromStdString(model::channelText("lr", lookUp)), QStringLiteral("Main"));
}
