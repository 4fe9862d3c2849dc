// A sheet of every shared control in both languages, written into the build tree for a look by
// eye: <build>/tests/ui/pictures/controls-{en,zh}.png. Each also checks a few pixels.
#include "tests/support/picturepath.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/devolumeslider.h"
#include "ui/controls/freqslider.h"
#include "ui/controls/inputdisabler.h"
#include "ui/controls/namedslider.h"
#include "ui/controls/recslider.h"
#include "ui/controls/selector.h"
#include "ui/controls/selectoritem.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/toggleitem.h"
#include "ui/controls/volumeslider.h"
#include "ui/text/textservice.h"

#include <QGridLayout>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Lays out one instance or more of each shared control on a fixed-size page, renders that page to
// a PNG and compares sample pixels with the style's colours. The constructor sets the language and
// fills a grid, shoot() shows the page, grabs it and saves the picture, and checkSheet() reads the
// result through at(). The pointers kept as members are the controls whose tracks are sampled
// later, so the values given in the constructor and the sample points in checkSheet() have to be
// changed together. Each test builds its own sheet, one per language.
struct Sheet
{
    explicit Sheet(text::Language language)
    {
        texts.setLanguage(language);
        page.setAutoFillBackground(true);
        page.resize(640, 360);

        // The layout is installed on the page, so widgets added to it become the page's children
        // and are deleted with it. That is why the controls are created with plain new and never
        // deleted here.
        auto *grid = new QGridLayout(&page);
        grid->setContentsMargins(8, 6, 8, 6);
        grid->setVerticalSpacing(3);
        int row = 0;

        auto *attack = new NamedSlider(QStringLiteral("comp.attack"));
        attack->setRange(1, 200);
        attack->setUnit(QStringLiteral("ms"));
        // The slider works in half steps: the value 30 set below reads as 15.0, and the range 1 to
        // 200 reads as 0.5 to 100.0.
        attack->setConvert([](int v) { return QString::number(v / 2.0, 'f', 1); });
        attack->setValue(30);
        grid->addWidget(attack, row++, 0);

        hpf = new FreqSlider(QStringLiteral("eff.echoHpfFreq"), FreqSlider::Look::Hpf);
        hpf->setRange(197, 3030);
        // Strictly inside the range, which leaves filled groove at the left end for checkSheet()
        // to sample.
        hpf->setValue(1000);
        grid->addWidget(hpf, row++, 0);

        lpf = new FreqSlider(QStringLiteral("eff.echoLpfFreq"), FreqSlider::Look::Lpf);
        lpf->setRange(59900, 220000);
        // Also away from both ends of its range: checkSheet() samples this groove at the left and
        // at the right and expects two different colours.
        lpf->setValue(100000);
        lpf->setAccentColor(ControlStyle::kDanceAccent);
        grid->addWidget(lpf, row++, 0);

        auto *echo = new DeVolumeSlider(QStringLiteral("eff.echoVol"), Qt::Horizontal);
        echo->setValue(150);
        echo->setPhase(1);
        grid->addWidget(echo, row++, 0);

        auto *left = new VolumeSlider(QStringLiteral("lr.lchVol"));
        left->setMutable(true);
        left->setValue(60);
        grid->addWidget(left, row++, 0);

        muted = new VolumeSlider(QStringLiteral("lr.rchVol"));
        muted->setMutable(true);
        muted->setMute(true);
        // Set while muted: the grey expected in checkSheet() also shows that a new value leaves
        // the mute in place.
        muted->setValue(45);
        grid->addWidget(muted, row++, 0);

        auto *input = new Selector(Selector::Look::Radio);
        for (const char *caption : { "VOD", "EXT", "OPT" })
            input->addFixedItem(QString::fromUtf8(caption));
        // Indexes count from 0, so this selects EXT.
        input->setSelectedIndex(1);
        // Left alignment keeps the selector at its own width instead of stretching it across the
        // column.
        grid->addWidget(input, row++, 0, Qt::AlignLeft);

        auto *models = new Selector(Selector::Look::Bold);
        for (const char *key : { "eff.rev.customize", "eff.rev.room", "eff.rev.smallhall" })
            models->addItem(QString::fromUtf8(key));
        models->setSelectedIndex(0);
        grid->addWidget(models, row++, 0, Qt::AlignLeft);

        auto *types = new Selector(Selector::Look::Tab);
        for (const char *key : { "eff.eqType.echo", "eff.eqType.reverb", "eff.eqType.eff" })
            types->addItem(QString::fromUtf8(key));
        types->setSelectedIndex(2);
        grid->addWidget(types, row++, 0, Qt::AlignLeft);

        auto *plain = new Selector(Selector::Look::Plain);
        for (const char *caption : { "OFF", "1", "2", "3" })
            plain->addFixedItem(QString::fromUtf8(caption));
        plain->setSelectedIndex(2);
        // Index 3 is the fourth item, captioned "3"; the selected one is index 2, captioned "2".
        // The row thus shows normal, selected and disabled items together.
        qobject_cast<SelectorItem *>(plain->widgetAt(3))->setSelectEnabled(false);
        grid->addWidget(plain, row++, 0, Qt::AlignLeft);

        auto *toggles = new QWidget;
        auto *toggleRow = new QHBoxLayout(toggles);
        toggleRow->setContentsMargins(0, 0, 0, 0);
        bool checked = true;
        for (const char *key :
            { "sub.msc", "sub.lr", "sub.surround", "sub.center", "sub.subwoofer" }) {
            auto *toggle = new ToggleItem(QString::fromUtf8(key));
            toggle->setChecked(checked);
            // Alternates the states: the first, third and fifth toggles are on, the second and
            // fourth off.
            checked = !checked;
            toggleRow->addWidget(toggle);
        }
        grid->addWidget(toggles, row++, 0, Qt::AlignLeft);

        // The right-hand side: upright controls, the last two in an area that takes no input.
        auto *column = new QWidget;
        auto *upright = new QHBoxLayout(column);
        upright->setContentsMargins(0, 0, 0, 0);
        auto *sub = new VolumeSlider(QStringLiteral("sub.vol"), Qt::Vertical);
        sub->setMutable(true);
        sub->setValue(50);
        upright->addWidget(sub);
        auto *gain = new DeVolumeSlider(QStringLiteral("mic.makeupGain"));
        gain->setValue(120);
        upright->addWidget(gain);
        rec = new RecSlider(QStringLiteral("rec.rec1MscLVol"));
        rec->setValue(100);
        upright->addWidget(rec);
        auto *off = new QWidget;
        auto *offRow = new QHBoxLayout(off);
        offRow->setContentsMargins(0, 0, 0, 0);
        auto *mic = new RecSlider(QStringLiteral("rec.rec1MicVol"));
        mic->setValue(180);
        offRow->addWidget(mic);
        auto *recVol = new VolumeSlider(QStringLiteral("rec.rec1Vol"), Qt::Vertical);
        recVol->setValue(70);
        offRow->addWidget(recVol);
        upright->addWidget(off);
        disabler = new InputDisabler(off);
        disabler->setOn(true);
        // Taken from a slider inside the switched-off area, so its colour shows the disabler's
        // effect and not a mute.
        offTrack = recVol->track();
        // Has to come after all the left-hand rows: row is 11 by now, and the column spans that
        // many.
        grid->addWidget(column, 0, 1, row, 1);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
    }

    QImage shoot(const char *name)
    {
        page.show();
        // A page that is not exposed in time gives a null image, which checkSheet() stops on.
        if (!QTest::qWaitForWindowExposed(&page))
            return {};
        // Renders the widget itself rather than copying the screen, so windows lying over the page
        // do not show up.
        const QImage image = page.grab().toImage();
        EXPECT_TRUE(image.save(uitest::picturePath(name)));
        return image;
    }

    // A pixel of a widget's in page coordinates.
    QColor at(const QImage &image, QWidget *widget, QPointF point) const
    {
        // The point is rounded to whole pixels and the widget must be a descendant of the page.
        // Page coordinates serve directly as image coordinates, which holds at a device pixel
        // ratio of 1.
        const QPoint p = widget->mapTo(&page, point.toPoint());
        return image.pixelColor(p);
    }

    // Declared before the page, so it is destroyed after it and still exists while the page
    // deletes its controls.
    text::TextService texts;
    QWidget page;
    FreqSlider *hpf = nullptr;
    FreqSlider *lpf = nullptr;
    VolumeSlider *muted = nullptr;
    RecSlider *rec = nullptr;
    SliderTrack *offTrack = nullptr;
    InputDisabler *disabler = nullptr;
};

void checkSheet(Sheet &sheet, const QImage &image)
{
    // A fatal assertion returns from this function only, which is why it must return void.
    ASSERT_FALSE(image.isNull());
    // Fails under display scaling too, where the grabbed image has more pixels than the page has
    // units.
    EXPECT_EQ(image.size(), QSize(640, 360));
    // Nothing pushed beyond the page.
    for (QWidget *w : sheet.page.findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        const QRect r(w->mapTo(&sheet.page, QPoint(0, 0)), w->size());
        EXPECT_TRUE(sheet.page.rect().contains(r)) << w->metaObject()->className();
        // Catches controls squeezed by the layout. A widget without a minimum hint reports -1 and
        // passes.
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->metaObject()->className();
    }
    // The filled part of the HPF track in orange, the muted track grey, the switched-off area's
    // track grey without a handle.
    SliderTrack *hpf = sheet.hpf->track();
    // The vertical centre of this groove is reused for the LPF and muted tracks below, which
    // relies on all three having their grooves at the same height.
    const QRectF groove = hpf->grooveRect();
    EXPECT_EQ(
        sheet.at(image, hpf, { groove.left() + 2, groove.center().y() }), ControlStyle::kAccent);
    // The LPF look fills above the handle, here in the dance accent.
    SliderTrack *lpf = sheet.lpf->track();
    EXPECT_EQ(sheet.at(image, lpf, { lpf->grooveRect().right() - 2, groove.center().y() }),
        ControlStyle::kDanceAccent);
    // The opposite end must stay unfilled, or a fully filled groove would pass as well.
    EXPECT_EQ(sheet.at(image, lpf, { lpf->grooveRect().left() + 2, groove.center().y() }),
        ControlStyle::kGroove);
    SliderTrack *muted = sheet.muted->track();
    EXPECT_EQ(sheet.at(image, muted, { muted->grooveRect().left() + 2, groove.center().y() }),
        ControlStyle::kDisabledGrey);
    SliderTrack *off = sheet.offTrack;
    const QRectF offGroove = off->grooveRect();
    // handleRect() still tells where the handle would stand; sampling there finds a handle that
    // was painted after all.
    const double handleY = off->handleRect().center().y();
    EXPECT_EQ(
        sheet.at(image, off, { offGroove.center().x(), handleY + 1 }), ControlStyle::kDisabledGrey);
}

} // namespace

TEST(Pictures, ControlSheetEnglish)
{
    Sheet sheet(text::Language::En);
    const QImage image = sheet.shoot("controls-en.png");
    checkSheet(sheet, image);
}

TEST(Pictures, ControlSheetChinese)
{
    // The same checks run on the Chinese captions, whose different widths put the layout to
    // another test.
    Sheet sheet(text::Language::Zh);
    const QImage image = sheet.shoot("controls-zh.png");
    checkSheet(sheet, image);
}
