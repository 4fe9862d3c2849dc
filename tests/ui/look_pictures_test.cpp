// Pictures of the music EQ (the curve with its handles and the EQ bars' boxes) in both
// languages at the design size and the smallest window, for a look by eye at the numbers on the
// handles, the labels on the stripes and the frequency boxes: <build>/tests/ui/pictures/look-*.png.
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqeditinput.h"

#include <QFontInfo>

#include <gtest/gtest.h>
#include <set>

TEST(LookPictures, CurveHandlesAndFrequencyBoxesInBothLanguagesAndSizes)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    const shelltest::PagePicture pictures[] = {
        { "look-980x650-zh.png", { 980, 650 }, false },
        { "look-980x650-en.png", { 980, 650 }, true },
        { "look-640x360-zh.png", { 640, 360 }, false },
        { "look-640x360-en.png", { 640, 360 }, true },
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_TRUE(shelltest::showAs(page, picture)) << "size";
        QCoreApplication::processEvents();
        // The frequency boxes on screen share one type size, whatever their digits.
        std::set<int> sizes;
        QRect boxes;
        for (const ui::EqEditInput *box : page.findChildren<ui::EqEditInput *>()) {
            if (box->isVisible() && box->type() == ui::EqEditInput::Type::Freq) {
                sizes.insert(QFontInfo(box->font()).pixelSize());
                boxes |= QRect(box->mapTo(&page, QPoint()), box->size());
            }
        }
        EXPECT_EQ(sizes.size(), 1u);
        const QImage image = page.grab().toImage();
        ASSERT_EQ(image.size(), picture.size);
        const QString name = QString::fromLatin1(picture.name);
        EXPECT_TRUE(image.save(uitest::picturePath(name)));
        // Close-ups at three times the size: the curve's left half and the frequency boxes.
        const auto *curve = page.findChild<ui::EqCurveView *>();
        ASSERT_NE(curve, nullptr);
        QRect plot(curve->mapTo(&page, QPoint()), curve->size());
        plot.setWidth(plot.width() / 2);
        for (const auto &[part, area] : { std::pair { "-curve", plot }, { "-boxes", boxes } }) {
            const QImage closeUp = image.copy(area).scaled(area.size() * 3);
            QString closeName = name;
            closeName.insert(closeName.size() - 4, QLatin1String(part));
            EXPECT_TRUE(closeUp.save(uitest::picturePath(closeName)));
        }
    }
}
