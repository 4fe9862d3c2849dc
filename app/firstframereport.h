#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>

namespace app {

// Milliseconds since the kernel started this process, so the dynamic loading of Qt counts too;
// nothing where the system does not say. A launcher may give the start more exactly than the
// kernel's 10 ms ticks in MZ350_LAUNCHED_NS: the wall-clock time in nanoseconds since 1970,
// taken just before it started the program.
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
