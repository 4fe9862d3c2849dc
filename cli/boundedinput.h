#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

namespace cli {

// Reads a whole input the tool was given, a file or "-" for standard input, but never more than
// `limit` bytes: a larger input (a wrong file, /dev/zero, an endless pipe) is refused once
// limit + 1 bytes have arrived, with the text "larger than N MiB". The bytes, or the text to fail
// with (without the file's name).
[[nodiscard]] std::variant<QByteArray, QString> readBoundedInput(const QString &file, qint64 limit);

} // namespace cli
