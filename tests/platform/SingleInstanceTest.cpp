/*
 * Checks SingleInstanceLock: the lock file path it picks from the XDG and TMPDIR settings that
 * TempXdgDirs and ScopedEnvironment set, and the acquire answers Acquired, AlreadyRunning and
 * Failed. The lock is held for the life of the object, and across processes for the life of the
 * holder. The last test starts the LockHolder helper, waits until it prints locked, then kills it.
 */
#include "platform/SingleInstance.h"

#include "TempXdgDirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr int kProcessWaitMs = 10000;

TEST(SingleInstanceLock, second_lock_fails_while_the_first_is_held) {
    TempXdgDirs dirs;
    auto first = std::make_unique<SingleInstanceLock>();
    EXPECT_EQ(first->lockFilePath(), dirs.path(QStringLiteral("runtime/MyKestrixApp.lock")));
    ASSERT_EQ(first->acquire(), InstanceLockResult::Acquired);
    SingleInstanceLock second;
    EXPECT_EQ(second.acquire(), InstanceLockResult::AlreadyRunning);
    EXPECT_FALSE(second.isHeld());
    // Destroying the first object releases the lock, so the second object can then take it; the
    // file itself stays.
    first.reset();
    EXPECT_EQ(second.acquire(), InstanceLockResult::Acquired);
    EXPECT_TRUE(QFileInfo::exists(second.lockFilePath()));
}

TEST(SingleInstanceLock, reports_failure_when_the_lock_file_cannot_be_created) {
    TempXdgDirs dirs;
    // The lock file cannot be created because its folder does not exist, so acquire answers Failed
    // and nothing is held.
    SingleInstanceLock lock(QStringLiteral("no-such-folder/MyKestrixApp"));
    EXPECT_EQ(lock.acquire(), InstanceLockResult::Failed);
    EXPECT_FALSE(lock.isHeld());
}

TEST(SingleInstanceLock, keeps_out_of_a_shared_folder_of_the_wrong_mode) {
    TempXdgDirs dirs;
    // Without XDG_RUNTIME_DIR, the lock looks for a per-user folder under TMPDIR. That folder
    // already exists with mode 0777, so the lock goes under the config folder instead and the
    // planted folder stays empty.
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir().mkpath(dirs.path(QStringLiteral("tmp"))));
    const ScopedEnvironment tmp("TMPDIR", QFile::encodeName(dirs.path(QStringLiteral("tmp"))));
    // Made first, open to everyone: whoever did could hold the lock file inside.
    const QString planted = dirs.path(QStringLiteral("tmp/kestrix-%1").arg(::getuid()));
    ASSERT_EQ(::mkdir(QFile::encodeName(planted).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0777), 0);

    SingleInstanceLock lock;
    EXPECT_EQ(lock.lockFilePath(),
              dirs.path(QStringLiteral("config/kestrix/runtime/MyKestrixApp.lock")));
    EXPECT_EQ(lock.acquire(), InstanceLockResult::Acquired);
    EXPECT_TRUE(QDir(planted).isEmpty());
}

TEST(SingleInstanceLock, a_killed_holder_releases_the_lock) {
    TempXdgDirs dirs;
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dirs.path(QStringLiteral("runtime")));
    holder.setProcessEnvironment(environment);
    holder.start(QStringLiteral(KESTRIX_LOCK_HOLDER), {});
    ASSERT_TRUE(holder.waitForStarted(kProcessWaitMs));
    // Waits for the helper's first line, so the lock is held before this process tries to take it.
    ASSERT_TRUE(holder.waitForReadyRead(kProcessWaitMs));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("locked"));

    SingleInstanceLock lock;
    EXPECT_EQ(lock.acquire(), InstanceLockResult::AlreadyRunning);

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(kProcessWaitMs));
    EXPECT_TRUE(QFileInfo::exists(lock.lockFilePath())); // the stale file does not block
    // The killed process no longer holds the lock, so acquire succeeds even though the file
    // remains.
    EXPECT_EQ(lock.acquire(), InstanceLockResult::Acquired);
}

} // namespace
