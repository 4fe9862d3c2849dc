#pragma once

#include <QPointer>
#include <QString>
#include <QSvgRenderer>
#include <QWidget>

class QLabel;
class QSpacerItem;
class QVariantAnimation;

namespace ui {

// The progress overlay of a page: a child widget that covers its host, dims it, spins an icon
// above a text looked up by key, and takes every click and key so nothing behind it reacts.
// Owned by its host; made and driven by LoadingService. UI thread.
class LoadingOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingOverlay(QWidget *host);

    // Shows the overlay with the text of this key, over everything else on the host.
    void open(const QString &key);
    // Hides it and gives the keyboard back to the widget that had it.
    void dismiss();

    [[nodiscard]] QString textKey() const { return m_key; }
    [[nodiscard]] QString shownText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void retranslate();
    [[nodiscard]] QRect spinnerRect() const;
    [[nodiscard]] int spinnerSize() const;

    QString m_key;
    QLabel *m_label;
    QSpacerItem *m_gap;
    QVariantAnimation *m_spin;
    QSvgRenderer m_spinner;
    QPointer<QWidget> m_previousFocus;
};

} // namespace ui
