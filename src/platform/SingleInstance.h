#pragma once

#include <QString>

namespace platform {

/// The name under which one running copy of the client claims the machine (per user).
inline constexpr char kSingleInstanceName[] = "MyKestrixApp";

enum class InstanceLockResult {
    Acquired,       ///< this process is the running copy
    AlreadyRunning, ///< another process holds the lock
    Failed,         ///< the lock file could not be created or locked
};

/** @short One running copy at a time: an exclusive lock on a file in the runtime directory.
 *
 * The lock belongs to the open file, so the system drops it when the holder ends in any
 * way, a crash included; a stale lock file never blocks the next start. The lock is held
 * until the object is destroyed (the application keeps it for the whole run).
 */
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString& name = QString::fromLatin1(kSingleInstanceName));
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    /// Tries once, without waiting.
    InstanceLockResult acquire();
    bool isHeld() const { return m_fd >= 0; }
    /// <runtimeDirectory()>/<name>.lock
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace platform
