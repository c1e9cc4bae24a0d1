/*
 * Keeps one running copy per lock name by holding an exclusive, non-blocking flock on a file named
 * after it in the runtime directory. The constructor only builds the path. acquire() opens the
 * file, takes the lock and keeps the descriptor until the destructor closes it.
 */
#include "platform/SingleInstance.h"

#include "platform/Directories.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : m_path(runtimeDirectory() + QLatin1Char('/') + name + QStringLiteral(".lock")) {}

SingleInstanceLock::~SingleInstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd); // also releases the lock; the file stays for the next start
}

InstanceLockResult SingleInstanceLock::acquire() {
    // A holder returns at once: a second descriptor on the same file would carry its own flock and
    // find this one busy.
    if (m_fd >= 0)
        return InstanceLockResult::Acquired;
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return InstanceLockResult::Failed;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // errno is read before close(), which may overwrite it.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? InstanceLockResult::AlreadyRunning : InstanceLockResult::Failed;
    }
    m_fd = fd;
    return InstanceLockResult::Acquired;
}

} // namespace platform
