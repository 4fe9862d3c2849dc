#pragma once

#include "ui/text/language.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

class QSettings;
class QWidget;

namespace ui::text {
class TextService;
}

namespace ui {

// What the program remembers between runs: the window's geometry, the language, the folder each
// kind of file dialog last used, the last network address given with --net and how many
// processors the fleet's jobs run on at once. The program keeps
// them in the user's settings file; tests give a file of their own, so no test touches the user's
// settings. Owned by the composition and outlives every window that uses it. UI thread.
class RememberedSettings
{
public:
    // The user's settings file of this program (an INI file under the user's configuration
    // folder).
    static std::unique_ptr<RememberedSettings> forUser();
    // An INI file at this path.
    explicit RememberedSettings(const QString &path);
    ~RememberedSettings();
    RememberedSettings(const RememberedSettings &) = delete;
    RememberedSettings &operator=(const RememberedSettings &) = delete;

    // As QWidget::saveGeometry gives it; empty when none was stored.
    [[nodiscard]] QByteArray windowGeometry() const;
    void setWindowGeometry(const QByteArray &geometry);

    [[nodiscard]] std::optional<text::Language> language() const;
    void setLanguage(text::Language language);

    // The folder last used by the file dialogs of one kind (the filter's extension: "sp", "txt",
    // "enf" …); empty when none was stored.
    [[nodiscard]] QString folder(QStringView kind) const;
    void setFolder(QStringView kind, const QString &folder);

    // ADDR:PORT as last given with --net; empty when none was stored.
    [[nodiscard]] QString netAddress() const;
    void setNetAddress(const QString &address);

    // How many processors the Processors view's jobs run on at once; `fallback` when none (or
    // nothing usable) was stored.
    [[nodiscard]] int fleetAtOnce(int fallback) const;
    void setFleetAtOnce(int atOnce);

    // Writes what was set to the file now (QSettings also does so by itself, and when the
    // object goes).
    void sync();

private:
    explicit RememberedSettings(std::unique_ptr<QSettings> settings);

    std::unique_ptr<QSettings> m_settings;
};

// Gives the window the stored geometry and stores it again whenever the window is moved,
// resized, maximised or closed. The settings must outlive the window.
void rememberGeometry(QWidget &window, RememberedSettings &settings);

// Switches the texts to the stored language, if one was stored, and stores every later switch.
// The settings must outlive the text service.
void rememberLanguage(text::TextService &texts, RememberedSettings &settings);

} // namespace ui
