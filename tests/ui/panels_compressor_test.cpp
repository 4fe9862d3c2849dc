#include "device/session/sessiontrees.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/valuebox.h"
#include "ui/panels/compressorblock.h"
#include "ui/panels/panelbuilder.h"

#include <QTest>

#include <gtest/gtest.h>

using ui::CompressorBlock;

// What each value box shows and what typed text stores are the field catalogue's: see
// FieldCatalogue.ShowsStoredValuesAsTheScreensDo and ReadsTypedTextIntoStoredUnits.

// The output form on an output section: "-20" typed into the threshold box stores -340 in the
// tree (no link: the write goes nowhere) and the box reads it back as -20.0.
TEST(CompressorBlock, OutputFormStoresTheLineLevelThreshold)
{
    device::SessionTrees trees(nullptr);
    QWidget page;
    ui::PanelBuilder builder(trees, &page);
    auto *block = new CompressorBlock(builder, QStringLiteral("lr"), &page);
    page.show();
    auto *threshold
        = qobject_cast<ui::NamedSlider *>(builder.control(QStringLiteral("lr.compThrsh")));
    ASSERT_NE(threshold, nullptr);
    ASSERT_TRUE(block->isAncestorOf(threshold));
    ui::ValueBox *box = threshold->valueBox();
    QTest::mouseDClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("-20"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(trees.fieldValue("lr.compThrsh"), -340);
    EXPECT_EQ(threshold->displayText(), QStringLiteral("-20.0"));
}
