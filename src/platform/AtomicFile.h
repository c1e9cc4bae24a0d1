#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

/// Replaces the file's content as a whole: the bytes go to a temporary file in the same
/// folder, are synced to disk and renamed over the file, so a crash leaves either the old
/// content or the new one, never a torn mix. The folder must exist. False when anything
/// failed; the old file is then untouched and no temporary file is left behind.
bool writeFileAtomically(const QString& path, const QByteArray& data);

} // namespace platform
