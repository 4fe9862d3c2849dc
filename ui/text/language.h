#pragma once

#include <QStringView>

namespace ui::text {

// The two languages of the screens. Chinese is the one at start and the one a text missing in
// English falls back to.
enum class Language { Zh, En };

inline constexpr Language kStartLanguage = Language::Zh;
inline constexpr Language kFallbackLanguage = Language::Zh;

// "zh" or "en".
[[nodiscard]] constexpr QStringView languageCode(Language language)
{
    return language == Language::En ? QStringView(u"en") : QStringView(u"zh");
}

} // namespace ui::text
