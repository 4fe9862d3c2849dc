#pragma once

#include <QByteArray>
#include <QString>

namespace device {

// What a single-parameter write (WriteParameter) needs from a parameter field: its block
// number, its index within the block, the value bytes already encoded for the wire, and a key
// naming the field (its path, "music.hpfFreq") under which later writes replace earlier ones.
struct FieldWrite
{
    QString key;
    quint8 menu = 0;
    quint8 menuIdx = 0;
    QByteArray value;

    // Value bytes by field kind. Byte and word fields travel as one base-250 word.
    static QByteArray wordValue(int value);
    // An EQ band: type, Q code of sq, w(frequency code, plus 30000 when bypassed),
    // w(gain + 250), w(Q code of q).
    static QByteArray eqBandValue(
        int type, int sqCode, int frequencyCode, bool bypassed, int gain, int qCode);
    // A level with its phase: w(num + phase × 250), i.e. the bytes phase, num.
    static QByteArray levelValue(int num, int phase);
};

} // namespace device
