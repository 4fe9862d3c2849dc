#pragma once

#include <QAbstractButton>

namespace ui {

// One entry of a Selector. Its caption is a text key (read again on a language change) or a
// fixed caption that is never looked up ("VOD", "0°"). A click asks its selector to select it;
// accessibility clients press it like any button. Takes no keyboard focus. UI thread.
class SelectorItem : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Caption { Key, Fixed };

    explicit SelectorItem(QString caption, Caption kind = Caption::Key, QWidget *parent = nullptr);

    [[nodiscard]] bool isSelected() const { return m_selected; }
    // Only the look: an unavailable item is drawn dimmed and can still be selected.
    void setSelectEnabled(bool enabled);
    [[nodiscard]] bool selectEnabled() const { return m_selectEnabled; }

    [[nodiscard]] QSize sizeHint() const override;
    // A radio item never gives up room its mark and caption need: squeezed, its caption ran
    // under the next item's mark.
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class Selector;
    void setSelected(bool selected);
    void retranslate();

    QString m_caption;
    Caption m_kind;
    bool m_selected = false;
    bool m_selectEnabled = true;
};

} // namespace ui
