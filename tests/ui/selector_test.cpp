// The selector: positions count every child, only items select, a repeated choice is silent.
#include "ui/controls/selector.h"
#include "ui/controls/selectoritem.h"
#include "ui/text/textservice.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Item, item, a plain label (like the tab row's Rec entry), item.
struct TabRow
{
    TabRow()
        : selector(Selector::Look::Tab)
        , spy(&selector, &Selector::selectedIndexChanged)
    {
        music = selector.addItem(QStringLiteral("tab.msc"));
        mic = selector.addFixedItem(QStringLiteral("Mic 1.2"));
        rec = new QLabel(QStringLiteral("Rec"));
        selector.addWidget(rec);
        main = selector.addItem(QStringLiteral("tab.lr"));
        selector.resize(400, 40);
        selector.show();
    }

    std::vector<int> emitted() const
    {
        std::vector<int> out;
        for (const QList<QVariant> &args : spy)
            out.push_back(args.at(0).toInt());
        return out;
    }

    Selector selector;
    QSignalSpy spy;
    SelectorItem *music = nullptr;
    SelectorItem *mic = nullptr;
    QLabel *rec = nullptr;
    SelectorItem *main = nullptr;
};

} // namespace

TEST(Selector, ClicksSelectByPositionAmongAllChildren)
{
    TabRow row;
    row.selector.setSelectedIndex(0);
    EXPECT_TRUE(row.spy.isEmpty()) << "a value from the owner is not announced";
    EXPECT_TRUE(row.music->isSelected());

    QTest::mouseClick(row.main, Qt::LeftButton);
    QTest::mouseClick(row.main, Qt::LeftButton); // already selected: silent
    QTest::mouseClick(row.rec, Qt::LeftButton); // not an item: never selects
    QTest::mouseClick(row.mic, Qt::LeftButton);
    EXPECT_EQ(row.emitted(), (std::vector<int> { 3, 1 }));
    EXPECT_EQ(row.selector.selectedIndex(), 1);
    EXPECT_TRUE(row.mic->isSelected());
    EXPECT_FALSE(row.main->isSelected());
    EXPECT_EQ(row.selector.count(), 4);
    EXPECT_EQ(row.selector.indexOf(row.rec), 2);
}

TEST(Selector, UnavailableItemStillSelectsAndNothingTakesFocus)
{
    TabRow row;
    row.main->setSelectEnabled(false);
    QTest::mouseClick(row.main, Qt::LeftButton);
    EXPECT_EQ(row.emitted(), (std::vector<int> { 3 }));
    EXPECT_EQ(row.selector.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(row.music->focusPolicy(), Qt::NoFocus);
}

TEST(Selector, ItemsArePressableThroughAccessibility)
{
    TabRow row;
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(row.mic);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Mic 1.2"));
    QAccessibleActionInterface *actions = item->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.spy.isEmpty(); }));
    EXPECT_EQ(row.emitted(), (std::vector<int> { 1 }));
}

TEST(Selector, ItemKeysFollowTheLanguageAndFixedCaptionsStay)
{
    TabRow row;
    text::TextService texts;
    texts.setLanguage(text::Language::En);
    QCoreApplication::processEvents();
    EXPECT_EQ(row.music->text(), QStringLiteral("Music"));
    EXPECT_EQ(row.main->text(), QStringLiteral("Main"));
    EXPECT_EQ(row.mic->text(), QStringLiteral("Mic 1.2"));
    texts.setLanguage(text::Language::Zh);
    QCoreApplication::processEvents();
    EXPECT_EQ(row.music->text(), QStringLiteral("音乐"));
    EXPECT_EQ(row.mic->text(), QStringLiteral("Mic 1.2"));
}
