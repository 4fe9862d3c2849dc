/*
 * Checks that parameter paths turn into readable text in Chinese and English. The first test turns
 * a newly created parameter tree into JSON, looks up each leaf path in the field catalogue and
 * requires the collected keys in both language tables. The second passes stored integers through
 * the text functions before and after a language switch.
 */
#include "model/params/fieldcatalogue.h"
#include "model/params/parametertree.h"
#include "model/params/treejson.h"
#include "ui/text/fieldtext.h"
#include "ui/text/languagetable.h"
#include "ui/text/textservice.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace ui::text;

namespace {

// Depth-first walk that joins object keys and zero-based array indices with dots:
// {"a":{"b":[5,6]}} gives "a.b.0" and "a.b.1". An empty object or array adds no path.
void leaves(const std::string &path, const model::Json &value, std::vector<std::string> &out)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            leaves(path.empty() ? it.key() : path + '.' + it.key(), it.value(), out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            leaves(path + '.' + std::to_string(i), value[i], out);
    } else {
        out.push_back(path);
    }
}

// The length is passed on because a string_view need not end in a null character.
QString key(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// A caption key the table lacks would show as the bare key on screen and in every message.
TEST(FieldText, EveryCaptionOfTheCatalogueIsInBothLanguages)
{
    std::vector<std::string> paths;
    leaves({}, model::toJson(model::createParameterTree()), paths);
    QStringList keys;
    for (const std::string &path : paths) {
        const auto entry = model::findField(path);
        // Stops the test here, as the lines below dereference the entry.
        ASSERT_TRUE(entry.has_value()) << path;
        if (!entry->captionKey.empty())
            keys << key(entry->captionKey);
        for (const model::FieldCaption &caption : entry->captions) {
            // Fixed captions are left out of the table lookup.
            if (!caption.fixed)
                keys << key(caption.text);
        }
        if (entry->display == model::FieldDisplay::Toggle)
            keys << QStringLiteral("field.on") << QStringLiteral("field.off");
    }
    keys.removeDuplicates();
    // Without a lower bound, an empty tree would let the loop below pass with nothing checked.
    ASSERT_GT(keys.size(), 80);
    for (const QString &k : keys) {
        EXPECT_FALSE(LanguageTable::of(Language::Zh).find(k).isEmpty()) << k.toStdString();
        EXPECT_FALSE(LanguageTable::of(Language::En).find(k).isEmpty()) << k.toStdString();
    }
}

TEST(FieldText, ReadsInThePagesLanguage)
{
    TextService service;
    struct Case
    {
        const char16_t *path;
        // Stored numbers are scaled for display: -45 reads as -4.5 dB. Index 2 in the path reads
        // as EQ 3, while mic3 keeps its number.
        int stored;
        const char16_t *chinese;
        const char16_t *english;
    };
    const Case cases[] = {
        { u"music.eq.2.gain", -45, u"音乐 · EQ 3 · 增益：-4.5 dB",
            u"Music · EQ 3 · Gain: -4.5 dB" },
        { u"mic3.compThrsh", -200, u"话筒3 · 启动电平：-20.0 dBu", u"Mic 3 · Thrsh: -20.0 dBu" },
        { u"effect.revModel", 1, u"效果 · 效果预设：房间", u"Effect · Rev Model: Room" },
        { u"subwoofer.subCtrlMscCh", 0, u"超低输出 · 音乐：开", u"Sub · Music: On" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(fieldValueText(c.path, c.stored), QString::fromUtf16(c.chinese));
    service.setLanguage(Language::En);
    for (const Case &c : cases)
        EXPECT_EQ(fieldValueText(c.path, c.stored), QString::fromUtf16(c.english));
    EXPECT_EQ(fieldShownText(u"lr.lchDelay", 125), QStringLiteral("12.5 ms"));
}
