#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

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
            const int need = metrics.horizontalAdvance(text);
            if (need > room.width())
                report(label, text, need, room.width());
            if (metrics.height() > room.height())
                report(label, text + u" (height)", metrics.height(), room.height());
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

} // namespace uitest
