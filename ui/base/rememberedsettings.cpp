/*
 * Keeps the program's remembered values in an INI file through QSettings, one key per value and
 * one per kind of file dialog. Getters turn missing or unusable entries into an empty value, no
 * value or the caller's fallback. Two helpers tie the store to live objects: each first applies
 * what was stored and only then starts listening for changes, so restoring is not itself recorded
 * as a change.
 */
#include "ui/base/rememberedsettings.h"

#include "ui/text/textservice.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace ui {

namespace {

// The part before the slash becomes the INI section. Changing a key makes values stored under the
// old one unreachable.
const QString kGeometry = QStringLiteral("window/geometry");
const QString kLanguage = QStringLiteral("window/language");
const QString kNetAddress = QStringLiteral("connection/netAddress");
const QString kFleetAtOnce = QStringLiteral("fleet/jobsAtOnce");

QString folderKey(QStringView kind)
{
    // The kind "sp" gives "fileDialogs/sp"; a filter without an extension has an empty kind and
    // shares "fileDialogs/any".
    return QStringLiteral("fileDialogs/") + (kind.isEmpty() ? QStringView(u"any") : kind);
}

// Stores the window's geometry after every change of it. A child of the window.
class GeometryKeeper : public QObject
{
public:
    GeometryKeeper(QWidget &window, RememberedSettings &settings)
        : QObject(&window)
        , m_window(window)
        , m_settings(settings)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
            case QEvent::Close:
                // Cheap enough for every step of a drag: QSettings keeps the value in memory and
                // writes the file later.
                m_settings.setWindowGeometry(m_window.saveGeometry());
                break;
            default:
                break;
            }
        }
        // The window must still handle the event itself, so it is only observed.
        return false;
    }

private:
    QWidget &m_window;
    RememberedSettings &m_settings;
};

} // namespace

std::unique_ptr<RememberedSettings> RememberedSettings::forUser()
{
    // The constructor taking a QSettings is private, which std::make_unique could not call.
    return std::unique_ptr<RememberedSettings>(
        new RememberedSettings(std::make_unique<QSettings>(QSettings::IniFormat,
            QSettings::UserScope, QStringLiteral("mz350control"), QStringLiteral("mz350"))));
}

RememberedSettings::RememberedSettings(const QString &path)
    : RememberedSettings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{ }

RememberedSettings::RememberedSettings(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{ }

// Defined here, where QSettings is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
RememberedSettings::~RememberedSettings() = default;

QByteArray RememberedSettings::windowGeometry() const
{
    return m_settings->value(kGeometry).toByteArray();
}

void RememberedSettings::setWindowGeometry(const QByteArray &geometry)
{
    m_settings->setValue(kGeometry, geometry);
}

std::optional<text::Language> RememberedSettings::language() const
{
    const QString code = m_settings->value(kLanguage).toString();
    // Only a code of a known language is accepted, so a missing or hand-edited entry counts as
    // nothing stored.
    for (const text::Language language : { text::Language::Zh, text::Language::En }) {
        if (code == text::languageCode(language))
            return language;
    }
    return std::nullopt;
}

void RememberedSettings::setLanguage(text::Language language)
{
    m_settings->setValue(kLanguage, text::languageCode(language).toString());
}

QString RememberedSettings::folder(QStringView kind) const
{
    return m_settings->value(folderKey(kind)).toString();
}

void RememberedSettings::setFolder(QStringView kind, const QString &folder)
{
    m_settings->setValue(folderKey(kind), folder);
}

QString RememberedSettings::netAddress() const
{
    return m_settings->value(kNetAddress).toString();
}

void RememberedSettings::setNetAddress(const QString &address)
{
    m_settings->setValue(kNetAddress, address);
}

int RememberedSettings::fleetAtOnce(int fallback) const
{
    bool ok = false;
    const int stored = m_settings->value(kFleetAtOnce).toInt(&ok);
    // A missing entry or one that is no number clears ok; a stored 0 or -3 converts but is
    // refused, so the result is positive unless the fallback is not.
    return ok && stored > 0 ? stored : fallback;
}

void RememberedSettings::setFleetAtOnce(int atOnce)
{
    m_settings->setValue(kFleetAtOnce, atOnce);
}

void RememberedSettings::sync()
{
    m_settings->sync();
}

void rememberGeometry(QWidget &window, RememberedSettings &settings)
{
    const QByteArray stored = settings.windowGeometry();
    if (!stored.isEmpty())
        window.restoreGeometry(stored);
    // The window owns the keeper as its child and deletes it, so no pointer is kept here.
    new GeometryKeeper(window, settings);
}

void rememberLanguage(text::TextService &texts, RememberedSettings &settings)
{
    if (const std::optional<text::Language> stored = settings.language())
        texts.setLanguage(*stored);
    // With the text service as context the connection ends with it; the settings are held by
    // reference.
    QObject::connect(&texts, &text::TextService::languageChanged, &texts,
        [&settings](text::Language language) { settings.setLanguage(language); });
}

} // namespace ui
