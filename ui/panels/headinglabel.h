#pragma once

#include <QLabel>
#include <QPointer>

namespace ui {

// A caption above a group of controls ("HPF", "Compressor") held as a text key and read again on
// a language change. When it names a control without a label of its own (a selector), that
// control takes the caption as its accessible name. Owned by its panel; UI thread.
class HeadingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit HeadingLabel(QString key, QWidget *named = nullptr, QWidget *parent = nullptr);

    [[nodiscard]] const QString &key() const { return m_key; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_key;
    QPointer<QWidget> m_named;
};

} // namespace ui
