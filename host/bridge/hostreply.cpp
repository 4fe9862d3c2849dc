/*
 * Converts bytes to JSON numbers, unsigned so that 0xFF becomes 255, not -1.
 */
#include "host/bridge/hostreply.h"

namespace host {

Json bytesToJson(const QByteArray &bytes)
{
    Json array = Json::array();
    for (const char byte : bytes)
        array.push_back(quint8(byte));
    return array;
}

} // namespace host
