#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

namespace {

const char *const kIcons[]
    = { "speaker", "speaker-muted", "plus", "minus", "undo", "redo", "warning", "spinner" };

QString iconPath(const char *name)
{
    return QStringLiteral(":/icons/") + QString::fromUtf8(name) + QStringLiteral(".svg");
}

} // namespace

// Every icon is in the program's resources, valid, square, and drawn by QIcon at 1× and 2×;
// a sheet of them (and the two logos) is written for a look by eye.
TEST(Artwork, IconsLoadAndDrawAtOneAndTwoTimes)
{
    QImage sheet(QSize(24 * 3 * std::size(kIcons), 24 * 3 + 40), QImage::Format_ARGB32);
    sheet.fill(QColor(0xee, 0xee, 0xee));
    QPainter painter(&sheet);
    int x = 0;
    for (const char *name : kIcons) {
        SCOPED_TRACE(name);
        QSvgRenderer renderer(iconPath(name));
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 24, 24));
        const QIcon icon(iconPath(name));
        for (const qreal ratio : { 1.0, 2.0 }) {
            const QPixmap pixmap = icon.pixmap(QSize(24, 24), ratio);
            ASSERT_FALSE(pixmap.isNull());
            EXPECT_EQ(pixmap.size(), QSize(24, 24) * ratio);
        }
        painter.drawPixmap(x, 0, icon.pixmap(QSize(24, 24), 1.0));
        painter.drawPixmap(QRect(x + 24, 0, 48, 48), icon.pixmap(QSize(24, 24), 2.0));
        x += 72;
    }
    for (const char *logo : { "logo", "family-logo" }) {
        QSvgRenderer renderer(iconPath(logo));
        ASSERT_TRUE(renderer.isValid()) << logo;
    }
    QSvgRenderer(iconPath("logo")).render(&painter, QRectF(0, 72, 120, 38));
    QSvgRenderer(iconPath("family-logo")).render(&painter, QRectF(140, 72, 90, 38));
    painter.end();
    EXPECT_TRUE(sheet.save(uitest::picturePath("artwork.png")));
    // Each icon, at either size, and each logo left a mark on the sheet.
    const QColor paper(0xee, 0xee, 0xee);
    for (std::size_t i = 0; i < std::size(kIcons); ++i) {
        const int left = static_cast<int>(i) * 72;
        EXPECT_GT(uitest::inkPixels(sheet, QRect(left, 0, 24, 24), paper), 0) << kIcons[i];
        EXPECT_GT(uitest::inkPixels(sheet, QRect(left + 24, 0, 48, 48), paper), 0) << kIcons[i];
    }
    EXPECT_GT(uitest::inkPixels(sheet, QRect(0, 72, 120, 38), paper), 0);
    EXPECT_GT(uitest::inkPixels(sheet, QRect(140, 72, 90, 38), paper), 0);
}
