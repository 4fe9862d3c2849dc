/*
 * Checks the compressor block's number conversions and one complete edit through its controls. The
 * first two tests call the static conversion functions directly, one from stored number to text
 * and the other from text to stored number, with cases at the range ends and where a scale changes
 * its step. The last test types into a real threshold slider and follows the number through its
 * box into the session tree and back to the displayed text.
 */
#include "device/session/sessiontrees.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/valuebox.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/panelbuilder.h"

#include <QTest>

#include <gtest/gtest.h>

using ui::CompressorBlock;
using Form = CompressorBlock::Form;

// A microphone threshold is stored in tenths, so -205 reads -20.5. The output form adds 14 after
// scaling, so -400 reads -40 + 14 = -26.0. Attack counts halves and release counts tens, so 200
// reads 100.0 and 2000.
TEST(CompressorBlock, ShowsDeviceValuesInTheirUnits)
{
    struct Case
    {
        const char *control;
        QString shown;
        QString expected;
    };
    // The ratio scale changes at 100: up to 99 it counts tenths, and from 100 on the text is the
    // stored number less 90, so 190 reads 100.
    const Case cases[] = {
        { "threshold, microphone, bottom", CompressorBlock::thresholdText(-400, Form::Microphone),
            QStringLiteral("-40.0") },
        { "threshold, microphone, top", CompressorBlock::thresholdText(0, Form::Microphone),
            QStringLiteral("0.0") },
        { "threshold, microphone", CompressorBlock::thresholdText(-205, Form::Microphone),
            QStringLiteral("-20.5") },
        { "threshold, output, bottom", CompressorBlock::thresholdText(-400, Form::Output),
            QStringLiteral("-26.0") },
        { "threshold, output, top", CompressorBlock::thresholdText(0, Form::Output),
            QStringLiteral("14.0") },
        { "attack, bottom", CompressorBlock::attackText(1), QStringLiteral("0.5") },
        { "attack, top", CompressorBlock::attackText(200), QStringLiteral("100.0") },
        { "release, bottom", CompressorBlock::releaseText(1), QStringLiteral("10") },
        { "release, top", CompressorBlock::releaseText(200), QStringLiteral("2000") },
        { "ratio, bottom", CompressorBlock::ratioText(10), QStringLiteral("1.0") },
        { "ratio, below 10", CompressorBlock::ratioText(99), QStringLiteral("9.9") },
        { "ratio, 100 reads 10", CompressorBlock::ratioText(100), QStringLiteral("10") },
        { "ratio, top", CompressorBlock::ratioText(190), QStringLiteral("100") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.shown, c.expected) << c.control;
}

TEST(CompressorBlock, ReadsTypedTextIntoDeviceUnits)
{
    struct Case
    {
        const char *control;
        std::optional<double> stored;
        std::optional<double> expected;
    };
    // The output form takes 14 off before scaling: (-20 - 14) × 10 = -340. Ratio 20 lies in the
    // coarse part and stores 20 + 90 = 110. Text without a number gives nullopt, not a default.
    const Case cases[] = {
        { "threshold -20, microphone",
            CompressorBlock::thresholdFromText(QStringLiteral("-20"), Form::Microphone), -200 },
        { "threshold -20, output",
            CompressorBlock::thresholdFromText(QStringLiteral("-20"), Form::Output), -340 },
        { "threshold 14, output",
            CompressorBlock::thresholdFromText(QStringLiteral("14"), Form::Output), 0 },
        { "attack 2.5", CompressorBlock::attackFromText(QStringLiteral("2.5")), 5 },
        { "release 300", CompressorBlock::releaseFromText(QStringLiteral("300")), 30 },
        { "ratio 4", CompressorBlock::ratioFromText(QStringLiteral("4")), 40 },
        { "ratio 9.9", CompressorBlock::ratioFromText(QStringLiteral("9.9")), 99 },
        { "ratio 10", CompressorBlock::ratioFromText(QStringLiteral("10")), 100 },
        { "ratio 20", CompressorBlock::ratioFromText(QStringLiteral("20")), 110 },
        { "ratio unreadable", CompressorBlock::ratioFromText(QStringLiteral("x")), std::nullopt },
        { "threshold unreadable",
            CompressorBlock::thresholdFromText(QStringLiteral(""), Form::Output), std::nullopt },
    };
    for (const Case &c : cases) {
        // A mismatch ends the test here, so the dereference below is reached only when both sides
        // hold a value.
        ASSERT_EQ(c.stored.has_value(), c.expected.has_value()) << c.control;
        if (c.expected) {
            EXPECT_DOUBLE_EQ(*c.stored, *c.expected) << c.control;
        }
    }
}

// The output form on an output section: "-20" typed into the threshold box stores -340 in the
// tree (no link: the write goes nowhere) and the box reads it back as -20.0.
TEST(CompressorBlock, OutputFormStoresTheLineLevelThreshold)
{
    // Declared first and so destroyed last, after the page and the block that work on it.
    device::SessionTrees trees(nullptr);
    QWidget page;
    ui::PanelBuilder builder(trees, &page);
    auto *block = new CompressorBlock(builder, QStringLiteral("lr"), Form::Output, &page);
    page.show();
    auto *threshold
        = qobject_cast<ui::NamedSlider *>(builder.control(QStringLiteral("lr.compThrsh")));
    ASSERT_NE(threshold, nullptr);
    ASSERT_TRUE(block->isAncestorOf(threshold));
    ui::ValueBox *box = threshold->valueBox();
    QTest::mouseDClick(box, Qt::LeftButton);
    // Selecting everything makes the typed text replace the old number instead of joining it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-20"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(trees.fieldValue("lr.compThrsh"), -340);
    EXPECT_EQ(threshold->displayText(), QStringLiteral("-20.0"));
}
