#pragma once

#include <QString>

namespace platform {

/** @short Writes one value into an INI file, the way the system's profile writer does.
 *
 * Creates the file, the section and the key when they are missing; replaces the value of an
 * existing key in place; keeps every other line as it was. Section and key names compare
 * without regard to case. Lines end in CR LF. The path may use backslashes ("." + "\" +
 * name: the file in the current directory). The file is replaced as a whole, so a crash
 * never leaves half of it.
 *
 * False when the file cannot be read or written, is larger than kMaxProfileBytes, or a name
 * or the value would break the file's structure (a line break anywhere, "]" in the section,
 * "=" in the key).
 */
bool writeProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& fileName);

/// The largest INI file the writer works on.
inline constexpr qint64 kMaxProfileBytes = 1024 * 1024;

} // namespace platform
