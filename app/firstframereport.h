#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>

namespace app {

// Milliseconds since the kernel started this process, so the dynamic loading of Qt counts too;
// nothing where the system does not say.
[[nodiscard]] std::optional<qint64> msSinceProcessStart();

// Prints "<program>: first frame after N ms" on standard error once the first round of painting
// of any widget has reached the screen, then calls `reported`. Watches the whole application
// until then. UI thread.
class FirstFrameReport : public QObject
{
    Q_OBJECT

public:
    explicit FirstFrameReport(
        QByteArray program, std::function<void()> reported = {}, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QByteArray m_program;
    std::function<void()> m_reported;
    bool m_painted = false;
};

} // namespace app
