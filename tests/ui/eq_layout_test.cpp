// The EQ area of a channel panel at the smallest window and at the design size: pictures for a
// look by eye (<build>/tests/ui/pictures/eq-layout-*.png) and the faults a look would catch.
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "tests/ui/textfit.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqeditinput.h"
#include "ui/eq/eqpanel.h"
#include "ui/shell/panelarea.h"

#include <QFontInfo>
#include <QLabel>

#include <gtest/gtest.h>

using shelltest::ShellPage;

namespace {

// The plot keeps room above and below it for the labels, in proportion to the text size; at
// the smallest window what is left must still be a readable strip of curve (it was 36 pixels
// while the labels' room stayed at 50 pixels a side).
constexpr int kCurveMinimumPlot = 60;
// Every channel's plot at the smallest window, the effect panel's too: what is left of a curve
// view about 100 px high once the labels' room has given way (it was 42 px on the output tabs).
constexpr int kSmallCurveMinimumPlot = 58;

// Pixels that carry a colour rather than a grey: the accent, the handles.
int colouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int high = std::max({ c.red(), c.green(), c.blue() });
            const int low = std::min({ c.red(), c.green(), c.blue() });
            if (high - low > 60)
                ++count;
        }
    }
    return count;
}

QRect inBar(QWidget *widget, ui::EqBar *bar)
{
    return { widget->mapTo(bar, QPoint(0, 0)), widget->size() };
}

// At the smallest window a box of a 15-band panel is about 22 px wide: its text is shrunk
// towards the smallest readable size, and every digit still has to show.
void expectEqAreaFits(ui::EqPanel *panel)
{
    ASSERT_GT(panel->barCount(), 0);
    ui::EqBar *first = panel->bar(0);
    // The row captions of the first bar stand beside its boxes, never over them.
    for (int row = 0; row < 3; ++row) {
        ui::EqEditInput *input = first->input(row);
        for (QLabel *caption : first->findChildren<QLabel *>()) {
            if (!caption->isVisible() || caption->text().isEmpty())
                continue;
            EXPECT_FALSE(inBar(caption, first).intersects(inBar(input, first)))
                << "caption " << caption->text().toStdString() << " over row " << row;
        }
    }
    // Every bar's boxes are alike: one narrower by a pixel drew the same value smaller and out
    // of line with the rest of its row.
    for (int position = 1; position < panel->barCount(); ++position) {
        for (int row = 0; row < 3; ++row) {
            ui::EqEditInput *input = panel->bar(position)->input(row);
            EXPECT_EQ(input->width(), first->input(row)->width())
                << "bar " << position << " row " << row;
            if (input->text() == first->input(row)->text()) {
                EXPECT_EQ(QFontInfo(input->font()).pixelSize(),
                    QFontInfo(first->input(row)->font()).pixelSize())
                    << "bar " << position << " row " << row;
            }
        }
    }
    // Every digit of every box is drawn inside it.
    for (int position = 0; position < panel->barCount(); ++position) {
        ui::EqBar *bar = panel->bar(position);
        EXPECT_TRUE(panel->rect().contains(QRect(bar->mapTo(panel, QPoint(0, 0)), bar->size())));
        for (int row = 0; row < 3; ++row) {
            ui::EqEditInput *input = bar->input(row);
            const int room = uitest::lineEditTextRoom(*input);
            EXPECT_LE(input->fontMetrics().horizontalAdvance(input->text()), room)
                << "bar " << position << " row " << row << " '" << input->text().toStdString()
                << "' in " << room;
            EXPECT_LE(input->fontMetrics().height(), input->height())
                << "bar " << position << " row " << row;
        }
    }
}

} // namespace

TEST(EqLayout, FitsAtTheSmallestWindowAndTheDesignSize)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    for (const char *language : { "en", "zh" }) {
        if (page.language() != QLatin1String(language))
            page.toggleLanguage();
        // Music: 15 bands; subwoofer: 5; effect: 5 in a column beside the settings, "16300" in
        // its last box.
        for (const auto &[tab, name] :
            { std::pair { 0, "music" }, std::pair { 7, "sub" }, std::pair { 3, "effect" } }) {
            page.setSelectedTabIndex(tab);
            for (const QSize size : { QSize(640, 360), QSize(980, 650) }) {
                SCOPED_TRACE(
                    std::string(name) + " " + std::to_string(size.width()) + ' ' + language);
                page.resize(size);
                ASSERT_TRUE(shelltest::eventually([&] { return page.size() == size; }));
                for (int turn = 0; turn < 10; ++turn)
                    QCoreApplication::processEvents();
                auto *panel = page.panelArea()->current()->findChild<ui::EqPanel *>();
                auto *curve = page.panelArea()->current()->findChild<ui::EqCurveView *>();
                ASSERT_NE(panel, nullptr);
                ASSERT_NE(curve, nullptr);
                const std::string file = "eq-layout-" + std::string(name) + '-'
                    + std::to_string(size.width()) + 'x' + std::to_string(size.height()) + '-'
                    + language + ".png";
                EXPECT_TRUE(page.grab().save(uitest::picturePath(file.c_str())));
                expectEqAreaFits(panel);
                // The effect panel's settings column and EQ selector leave its curve a lower
                // strip at the smallest window; that is not held to the channel panels' height.
                if (tab != 3) {
                    EXPECT_GE(curve->geometry().plot().height(), kCurveMinimumPlot)
                        << "curve " << curve->height();
                }
            }
        }
    }
}

// Every channel's curve at the smallest window, with the processor's default bands, in both
// languages: a plot tall enough to drag a band in, band handles that stand apart, and labels
// inside the room their padding keeps. (At 640 x 360 the plot of the output tabs was 42 px,
// with 20 px handles in it.)
TEST(EqLayout, CurveAtTheSmallestWindowKeepsItsHandlesApartAndItsLabelsInside)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    for (const char *language : { "en", "zh" }) {
        if (page.language() != QLatin1String(language))
            page.toggleLanguage();
        for (const int tab : { 0, 1, 2, 3, 4, 5, 6, 7 }) {
            SCOPED_TRACE("tab " + std::to_string(tab) + ' ' + language);
            page.setSelectedTabIndex(tab);
            page.resize(640, 360);
            ASSERT_TRUE(shelltest::eventually([&] { return page.size() == QSize(640, 360); }));
            for (int turn = 0; turn < 10; ++turn)
                QCoreApplication::processEvents();
            auto *curve = page.panelArea()->current()->findChild<ui::EqCurveView *>();
            ASSERT_NE(curve, nullptr);
            curve->repaint();
            const ui::EqCurveGeometry &geometry = curve->geometry();
            EXPECT_GE(geometry.plot().height(), kSmallCurveMinimumPlot)
                << "curve " << curve->height();

            // The bands' discs at their resting size (the active one pulses above it, on top).
            std::vector<QRectF> discs;
            double radius = 0;
            for (const ui::EqCurveScene::Handle &handle : curve->scene().handles) {
                if (!handle.active && !handle.state->isFilter())
                    radius = handle.drawnRadius;
            }
            ASSERT_GT(radius, 0);
            for (const ui::EqCurveScene::Handle &handle : curve->scene().handles) {
                // A filter may sit on a band: the selected one lies on top, a click goes down.
                if (handle.state->isFilter())
                    continue;
                discs.emplace_back(
                    handle.drawnCenter - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
            }
            ASSERT_GE(discs.size(), 5U);
            for (std::size_t a = 0; a < discs.size(); ++a) {
                for (std::size_t b = a + 1; b < discs.size(); ++b) {
                    const QRectF both = discs[a].intersected(discs[b]);
                    EXPECT_TRUE(both.isEmpty())
                        << "bands " << a + 1 << " and " << b + 1 << " overlap by " << both.width();
                }
            }
            // A band's number fits its disc.
            const QFontMetricsF number(curve->curveStyle().labelFont);
            EXPECT_LE(number.horizontalAdvance(QStringLiteral("15")), 2 * radius);
            EXPECT_LE(number.capHeight(), 2 * radius);
            // The gain labels fit left of the plot, the frequency labels below it.
            const QFontMetricsF grid(curve->curveStyle().gridFont);
            const QRectF plot = geometry.plot();
            for (int k = 0; k <= 6; ++k) {
                EXPECT_LE(grid.horizontalAdvance(geometry.gainLabel(k)), plot.left())
                    << geometry.gainLabel(k).toStdString();
            }
            // Below the plot the lowest gain label's baseline, 5 px under its line, and the
            // frequency labels' line, 5 px over the edge, keep apart (offsets at 12 px text).
            const double gaps = 10 * curve->curveStyle().scale;
            EXPECT_LE(grid.height() + gaps, geometry.surface().bottom() - plot.bottom())
                << plot.bottom();
        }
    }
}

TEST(EqLayout, LockedEqPanelIsDrawnGrey)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    page.setSelectedTabIndex(0);
    QCoreApplication::processEvents();
    auto *panel = page.panelArea()->current()->findChild<ui::EqPanel *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(colouredPixels(panel->grab().toImage()), 0);

    f.stack.service().trees().setSubControlMode(1);
    ASSERT_TRUE(shelltest::eventually([&] { return f.stack.service().isAutoEq(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.grab().save(uitest::picturePath("eq-layout-music-locked.png")));
    EXPECT_EQ(colouredPixels(panel->grab().toImage()), 0);

    f.stack.service().trees().setSubControlMode(0);
    QCoreApplication::processEvents();
    EXPECT_GT(colouredPixels(panel->grab().toImage()), 0);
    EXPECT_TRUE(f.settled());
}
