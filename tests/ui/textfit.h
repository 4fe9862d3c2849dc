#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <string>
#include <vector>

namespace uitest {

// QLineEdit keeps this much beside its text, inside the style's contents rectangle and the
// text margins.
inline constexpr int kLineEditSideMargin = 2;

// The width a line edit has for its text: what the style leaves inside the frame, less the text
// margins and the line edit's own margin on each side.
inline int lineEditTextRoom(const QLineEdit &edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame()
        ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
        : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents
        = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditSideMargin;
}

// Every visible text under root that its widget cannot show whole: a label or a box narrower or
// lower than its text, a button or a drop-down given less than the room it asks for. Each entry
// names the widget, its text and the room it had.
inline std::vector<std::string> cutTexts(const QWidget &root)
{
    std::vector<std::string> cut;
    const auto report = [&cut](const QWidget *widget, const QString &text, int need, int room) {
        cut.push_back(std::string(widget->metaObject()->className()) + " '" + text.toStdString()
            + "' needs " + std::to_string(need) + " has " + std::to_string(room));
    };
    for (const QWidget *widget : root.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&root) || widget->width() <= 0)
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            const QString text = label->text();
            if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
                continue;
            const QRect room = label->contentsRect();
            // A caption broken into lines needs its widest line's width and every line's height.
            const QStringList lines = text.split(QLatin1Char('\n'));
            int need = 0;
            for (const QString &line : lines)
                need = std::max(need, metrics.horizontalAdvance(line));
            if (need > room.width())
                report(label, text, need, room.width());
            const int height = metrics.height() + int(lines.size() - 1) * metrics.lineSpacing();
            if (height > room.height())
                report(label, text + u" (height)", height, room.height());
        } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
            const QString text = edit->text();
            if (text.isEmpty())
                continue;
            const int need = metrics.horizontalAdvance(text);
            const int room = lineEditTextRoom(*edit);
            if (need > room)
                report(edit, text, need, room);
            if (metrics.height() > edit->height())
                report(edit, text + u" (height)", metrics.height(), edit->height());
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            // Icon buttons carry a text for their accessible name only.
            if (button->text().isEmpty() || button->inherits("ui::IconButton"))
                continue;
            if (button->width() < button->sizeHint().width())
                report(button, button->text(), button->sizeHint().width(), button->width());
        } else if (const auto *list = qobject_cast<const QComboBox *>(widget)) {
            if (list->width() < list->minimumSizeHint().width())
                report(list, list->currentText(), list->minimumSizeHint().width(), list->width());
        }
    }
    return cut;
}

// Every visible label and box under root that draws its text smaller than the given pixel size,
// with its text and size.
inline std::vector<std::string> textsBelow(const QWidget &root, int pixels)
{
    std::vector<std::string> small;
    for (const QWidget *widget : root.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&root))
            continue;
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            text = edit->text();
        const int size = widget->fontInfo().pixelSize();
        if (!text.isEmpty() && size < pixels) {
            small.push_back(std::string(widget->metaObject()->className()) + " '"
                + text.toStdString() + "' at " + std::to_string(size) + " px");
        }
    }
    return small;
}

} // namespace uitest
