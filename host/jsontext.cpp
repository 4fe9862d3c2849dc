#include "host/jsontext.h"

namespace host {

namespace {

// The deepest nesting of arrays and objects in the text, counted without parsing it and
// stopping as soon as it passes the limit. Brackets inside strings do not count.
bool nestedTooDeep(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

core::Result<Json> parseJsonText(std::string_view text)
{
    if (nestedTooDeep(text)) {
        return core::Error { QLatin1String("nested deeper than ") + QString::number(kMaxJsonDepth)
            + QLatin1String(" levels") };
    }
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return core::Error { QStringLiteral("not valid JSON") };
    return value;
}

std::string jsonLine(const Json &value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace host
