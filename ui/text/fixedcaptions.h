#pragma once

#include <QStringView>

#include <array>

// Captions that read the same in both languages and are never looked up. (The mode names
// "POP" … "P07" are the device session's own list.)
namespace ui::text::caption {

inline constexpr QStringView kBypass = u"Bypass";
inline constexpr QStringView kReset = u"Reset";
// The language button names the language it switches to.
inline constexpr QStringView kEnglish = u"English";
inline constexpr QStringView kChinese = u"中文";
inline constexpr QStringView kSplashLoading = u"Loading...";

inline constexpr std::array<QStringView, 3> kMusicInputs = { u"VOD", u"EXT", u"OPT" };
// Feedback control and music excitation.
inline constexpr std::array<QStringView, 4> kOffAndLevels = { u"OFF", u"1", u"2", u"3" };
inline constexpr std::array<QStringView, 2> kPolarities = { u"0°", u"180°" };
inline constexpr std::array<QStringView, 6> kFilterSlopes = { u"ButterWorth 12dB",
    u"ButterWorth 24dB", u"LinkWitz 48dB", u"LinkWitz 24dB", u"Bessel 24dB", u"Bessel 12dB" };
inline constexpr QStringView kGuest = u"Guest";
inline constexpr QStringView kAdministrator = u"Administrator";
// The first entry of the start-up mode list.
inline constexpr QStringView kAutoMode = u"Auto";
inline constexpr QStringView kRecLeft = u"Rec.L";
inline constexpr QStringView kRecRight = u"Rec.R";

inline constexpr QStringView kHertz = u"Hz";
inline constexpr QStringView kMilliseconds = u"ms";
inline constexpr QStringView kPercent = u"%";
inline constexpr QStringView kDbu = u"dBu";

inline constexpr QStringView kBuiltAt = u"Built at ";
inline constexpr QStringView kBack = u"Back";
inline constexpr QStringView kNoSpeakerPreset = u"00 ----";
inline constexpr QStringView kSoundPaletteFiles = u"Sound palette(*.sp)";
inline constexpr QStringView kSpeakerEffectFiles = u"Speaker effect(*.se)";

} // namespace ui::text::caption
