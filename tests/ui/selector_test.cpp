// The selector: positions count every child, only items select, a repeated choice is silent.
#include "ui/controls/controlstyle.h"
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
    // The spy is attached before the first child is added, so a selection signal sent while the
    // row is being filled would show up in emitted() as well.
    TabRow()
        : selector(Selector::Look::Tab)
        , spy(&selector, &Selector::selectedIndexChanged)
    {
        // The order of the four calls fixes the positions the tests rely on: music 0, mic 1, rec
        // 2, main 3.
        music = selector.addItem(QStringLiteral("tab.msc"));
        mic = selector.addFixedItem(QStringLiteral("Mic 1.2"));
        rec = new QLabel(QStringLiteral("Rec"));
        selector.addWidget(rec);
        main = selector.addItem(QStringLiteral("tab.lr"));
        // The row gets a real size and is shown, so that the simulated clicks hit items that have
        // been laid out.
        selector.resize(400, 40);
        selector.show();
    }

    // The spy keeps one argument list per emission, oldest first; the first argument of each is
    // the chosen position.
    std::vector<int> emitted() const
    {
        std::vector<int> out;
        for (const QList<QVariant> &args : spy)
            out.push_back(args.at(0).toInt());
        return out;
    }

    // Declared before the spy because members are built in this order and destroyed in reverse:
    // the spy needs a live selector.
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

    // The owner's choice of 0 left the spy empty, so whatever it holds from here on comes from the
    // clicks.
    QTest::mouseClick(row.main, Qt::LeftButton);
    QTest::mouseClick(row.main, Qt::LeftButton); // already selected: silent
    QTest::mouseClick(row.rec, Qt::LeftButton); // not an item: never selects
    QTest::mouseClick(row.mic, Qt::LeftButton);
    // Four clicks leave two entries: 3 for main, nothing for the repeat or the label, then 1 for
    // mic.
    EXPECT_EQ(row.emitted(), (std::vector<int> { 3, 1 }));
    EXPECT_EQ(row.selector.selectedIndex(), 1);
    EXPECT_TRUE(row.mic->isSelected());
    EXPECT_FALSE(row.main->isSelected());
    // The label counts too, which is why main is at 3 and not 2.
    EXPECT_EQ(row.selector.count(), 4);
    EXPECT_EQ(row.selector.indexOf(row.rec), 2);
}

TEST(Selector, UnavailableItemStillSelectsAndNothingTakesFocus)
{
    TabRow row;
    // This marks the item without disabling the widget; Qt would not deliver the click to a
    // disabled one.
    row.main->setSelectEnabled(false);
    QTest::mouseClick(row.main, Qt::LeftButton);
    EXPECT_EQ(row.emitted(), (std::vector<int> { 3 }));
    // With no focus policy on the row or its items, choosing a tab leaves the keyboard focus where
    // it was.
    EXPECT_EQ(row.selector.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(row.music->focusPolicy(), Qt::NoFocus);
}

TEST(Selector, ItemsArePressableThroughAccessibility)
{
    TabRow row;
    // Qt owns the returned interface, so the test must not delete it.
    QAccessibleInterface *item = QAccessible::queryAccessibleInterface(row.mic);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Mic 1.2"));
    QAccessibleActionInterface *actions = item->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The press may take effect at once or on a later turn of the event loop; waiting covers both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row.spy.isEmpty(); }));
    EXPECT_EQ(row.emitted(), (std::vector<int> { 1 }));
}

TEST(Selector, ItemKeysFollowTheLanguageAndFixedCaptionsStay)
{
    TabRow row;
    // The service comes after the row on purpose: the change of language has to reach items that
    // already exist.
    text::TextService texts;
    texts.setLanguage(text::Language::En);
    QCoreApplication::processEvents();
    EXPECT_EQ(row.music->text(), QStringLiteral("Music"));
    EXPECT_EQ(row.main->text(), QStringLiteral("Main"));
    EXPECT_EQ(row.mic->text(), QStringLiteral("Mic 1.2"));
    // A second switch shows that the item still holds its key after its caption was replaced once.
    texts.setLanguage(text::Language::Zh);
    QCoreApplication::processEvents();
    EXPECT_EQ(row.music->text(), QStringLiteral("音乐"));
    EXPECT_EQ(row.mic->text(), QStringLiteral("Mic 1.2"));
}

TEST(Selector, ReadersHearWhichItemIsChosenAndWhichIsUnavailable)
{
    // Made before the row and set to English first, so the "Unavailable" expected below does not
    // depend on a default language.
    text::TextService texts;
    texts.setLanguage(text::Language::En);
    TabRow row;
    row.selector.setSelectedIndex(0);
    row.main->setSelectEnabled(false);
    Selector radios(Selector::Look::Radio);
    SelectorItem *vod = radios.addFixedItem(QStringLiteral("VOD"));
    SelectorItem *ext = radios.addFixedItem(QStringLiteral("EXT"));
    radios.setSelectedIndex(1);

    // One row per item. The flag "checked" is also the expected value of "selected", since a
    // chosen item must report both.
    struct Case
    {
        SelectorItem *item;
        QAccessible::Role role;
        bool checked;
        QString description;
    };
    // Position 0 is chosen in the tab row and position 1 among the radios, so music and ext are
    // the two checked rows.
    const Case cases[] = {
        { row.music, QAccessible::PageTab, true, {} },
        { row.mic, QAccessible::PageTab, false, {} },
        { row.main, QAccessible::PageTab, false, QStringLiteral("Unavailable") },
        { vod, QAccessible::RadioButton, false, {} },
        { ext, QAccessible::RadioButton, true, {} },
    };
    for (const Case &c : cases) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c.item);
        ASSERT_NE(a, nullptr);
        SCOPED_TRACE(a->text(QAccessible::Name).toStdString());
        EXPECT_EQ(a->role(), c.role);
        EXPECT_TRUE(a->state().checkable);
        EXPECT_EQ(bool(a->state().checked), c.checked);
        EXPECT_EQ(bool(a->state().selected), c.checked);
        EXPECT_FALSE(a->state().disabled) << "unavailable items can still be chosen";
        EXPECT_EQ(a->text(QAccessible::Description), c.description);
    }
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(&row.selector)->role(), QAccessible::PageTabList);

    // The unavailable item is chosen through the reader; its state follows.
    QAccessibleInterface *main = QAccessible::queryAccessibleInterface(row.main);
    // The interface fetched before the press is used again after it, so its state must be read
    // live. Nothing is waited for here: the choice has to be made when doAction returns.
    main->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(row.emitted(), (std::vector<int> { 3 }));
    EXPECT_TRUE(main->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(row.music)->state().checked);
    // No events are processed before the next check, so the description must be in the new
    // language at once.
    texts.setLanguage(text::Language::Zh);
    EXPECT_EQ(main->text(QAccessible::Description), QStringLiteral("不可用"));
}

TEST(Selector, ASelectedUnavailableTabIsDrawnUnavailableWithItsBar)
{
    TabRow row;
    row.selector.setSelectedIndex(0);
    // Sets the availability, draws the item and returns the accent pixels of the caption and of
    // the bar as a pair.
    const auto inks = [&](bool available) {
        row.music->setSelectEnabled(available);
        const QImage picture = row.music->grab().toImage();
        // In a picture 40 rows high, rows 0 to 35 count as caption and 36 to 39 as bar.
        const int textRows = picture.height() - 4; // above the selection bar
        int accentText = 0;
        int accentBar = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Anti-aliased glyphs: any clearly orange pixel counts.
                const QColor pixel = picture.pixelColor(x, y);
                // A pixel of 200, 100, 40 counts; a grey one of 160, 160, 160 does not, as its
                // green and blue are too high.
                if (pixel.red() > 150 && pixel.green() < 120 && pixel.blue() < 80)
                    ++(y < textRows ? accentText : accentBar);
            }
        }
        return std::pair { accentText, accentBar };
    };
    // Both pictures are of the same item while it stays selected, so availability is the one thing
    // that changes between them.
    const auto [availableText, availableBar] = inks(true);
    const auto [unavailableText, unavailableBar] = inks(false);
    EXPECT_GT(availableText, 0) << "the chosen tab's caption is in the accent colour";
    EXPECT_EQ(unavailableText, 0) << "an unavailable caption is not";
    EXPECT_GT(unavailableBar, 0) << "the selection bar stays";
    EXPECT_EQ(unavailableBar, availableBar);
}
