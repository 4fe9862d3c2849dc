#pragma once

#include "core/result.h"

#include <QByteArray>
#include <QString>

namespace cli {

// Reads a whole input the tool was given, a file or "-" for standard input, but never more than
// `limit` bytes: a larger input (a wrong file, /dev/zero, an endless pipe) is refused once
// limit + 1 bytes have arrived, with the text "larger than N MiB". The bytes, or the text to fail
// with (without the file's name).
core::Result<QByteArray> readBoundedInput(const QString &file, qint64 limit);

} // namespace cli
