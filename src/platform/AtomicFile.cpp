#include "platform/AtomicFile.h"

#include <QSaveFile>

namespace platform {

bool writeFileAtomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    // Unbuffered: the data goes out in one write, not copied through a buffer first.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return false;
    }
    return file.commit(); // syncs to disk, then renames over the old file
}

} // namespace platform
