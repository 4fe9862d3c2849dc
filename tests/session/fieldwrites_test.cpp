/*
 * Pins down the exact bytes sent for each kind of field. Values are set in one tree, FieldWrites
 * looks each path up and encodes its value, and CommandFrames and DeviceFrame wrap that into a
 * frame, which is compared as hex text. The frame holds its own total length in byte 5 and ends
 * with the low byte of the sum of all bytes before it.
 */
#include "device/commands/commandframes.h"
#include "device/protocol/deviceframe.h"
#include "device/session/fieldwrites.h"

#include <gtest/gtest.h>

using namespace device;

namespace {

QString hex(const QByteArray &data)
{
    return QString::fromLatin1(data.toHex(' ').toUpper());
}

} // namespace

TEST(FieldWrites, ValueBytesByFieldKind)
{
    model::ParameterTree tree = model::createParameterTree();
    tree.fieldAs<model::ValueField>("system.mode")->value = 3;
    tree.fieldAs<model::ValueField>("music.hpfFreq")->value = 1010; // code 86
    // A threshold travels without its sign: -20 is sent as 00 14, which is 20.
    tree.fieldAs<model::ValueField>("mic1.compThrsh")->value = -20;
    tree.fieldAs<model::ValueField>("lr.mic2VolNum")->value = 200;
    // Above 249 the high byte comes into use: 300 is 1 × 250 + 50, sent as 01 32.
    tree.fieldAs<model::ValueField>("system.mscVol")->value = 300;
    auto level = tree.fieldAs<model::LevelField>("effect.revRefVol");
    level->phase = 1;
    level->num = 80;
    model::EqBand &band = tree.fieldAs<model::EqField>("music.eq.3")->value;
    band.type = 0;
    band.sq = 40;
    band.frequency = 1010;
    // Bypass has no byte of its own; it adds 30000 to the frequency code, so 30086 is sent as 78
    // 56.
    band.setBypassed(true);
    band.gain = -12;
    band.q = 100;
    model::EqBand &shelf = tree.fieldAs<model::EqField>("lr.eq.0")->value;
    shelf.type = 1;
    shelf.sq = 100;
    shelf.frequency = 325;
    // Gains are shifted by 250 to stay positive: 60 becomes 310, sent as 01 3C.
    shelf.gain = 60;

    struct Case
    {
        const char *path;
        int mode;
        QString wire;
    };
    const Case cases[] = {
        { "system.mode", 0, QStringLiteral("FE 00 00 0A 04 09 00 03 18") },
        { "system.mscVol", 2, QStringLiteral("FE 00 02 0A 00 09 01 32 46") },
        { "music.hpfFreq", 0, QStringLiteral("FE 00 00 00 0F 09 00 56 6C") },
        { "mic1.compThrsh", 0, QStringLiteral("FE 00 00 01 10 09 00 14 2C") },
        { "lr.mic2VolNum", 0, QStringLiteral("FE 00 00 04 19 09 00 C8 EC") },
        { "effect.revRefVol", 0, QStringLiteral("FE 00 00 03 18 09 01 50 73") },
        // type, Q code of sq, w(86 + 30000), w(-12 + 250), w(Q code 16)
        { "music.eq.3", 0, QStringLiteral("FE 00 00 00 03 0F 00 00 78 56 00 EE 00 10 DC") },
        { "lr.eq.0", 5, QStringLiteral("FE 00 05 04 08 0F 01 10 00 1B 01 3C 00 10 97") },
    };
    for (const Case &c : cases) {
        const std::optional<FieldWrite> write = FieldWrites::at(tree, c.path);
        ASSERT_TRUE(write) << c.path;
        EXPECT_EQ(write->key, QString::fromLatin1(c.path));
        EXPECT_EQ(
            hex(DeviceFrame(CommandFrames::writeParameter(quint8(c.mode), *write)).serialize()),
            c.wire)
            << c.path;
    }
    // A band index past the end and the name of a whole section both give no write.
    EXPECT_FALSE(FieldWrites::at(tree, "music.eq.15"));
    EXPECT_FALSE(FieldWrites::at(tree, "music"));

    // A field found in a subtree takes its path under the given name.
    const model::ParamNode &music = *tree.section("music");
    const auto found = FieldWrites::find(music, tree.field("music.eq.3"), "music");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->key, QStringLiteral("music.eq.3"));
    EXPECT_FALSE(FieldWrites::find(music, tree.field("lr.eq.0"), "music"));
}
