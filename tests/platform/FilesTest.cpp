#include "platform/AtomicFile.h"
#include "platform/Directories.h"

#include "TempXdgDirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Directories, follow_the_xdg_variables) {
    TempXdgDirs dirs;
    EXPECT_EQ(configHome(), dirs.path(QStringLiteral("config")));
    EXPECT_EQ(registryDirectory(), dirs.path(QStringLiteral("config/kestrix/registry")));
    EXPECT_EQ(runtimeDirectory(), dirs.path(QStringLiteral("runtime")));
    const QString windows = windowsDirectory();
    EXPECT_EQ(windows, dirs.path(QStringLiteral("data/kestrix")));
    EXPECT_TRUE(QFileInfo(windows).isDir()); // created on demand
}

TEST(Directories, ignore_relative_xdg_paths) {
    TempXdgDirs dirs;
    qputenv("XDG_CONFIG_HOME", "relative/config");
    qputenv("XDG_DATA_HOME", "");
    EXPECT_EQ(configHome(), QDir::homePath() + QStringLiteral("/.config"));
    EXPECT_EQ(dataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
}

TEST(Directories, runtime_falls_back_to_a_private_temp_folder) {
    TempXdgDirs dirs;
    qunsetenv("XDG_RUNTIME_DIR");
    const QString runtime = runtimeDirectory();
    EXPECT_TRUE(runtime.startsWith(QDir::tempPath() + QStringLiteral("/kestrix-")));
    const QFileInfo info(runtime);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST(AtomicFile, writes_and_replaces_whole_content) {
    TempXdgDirs dirs;
    const QString path = dirs.path(QStringLiteral("record.dat"));
    const QByteArray first("first\0content", 13);
    ASSERT_TRUE(writeFileAtomically(path, first));
    EXPECT_EQ(readAll(path), first);

    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("second")));
    EXPECT_EQ(readAll(path), QByteArray("second"));
    EXPECT_EQ(old.readAll(), first); // the old file was replaced, not rewritten in place
    EXPECT_EQ(QDir(dirs.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList(QStringLiteral("record.dat")));
}

TEST(AtomicFile, fails_without_leftovers_when_the_target_cannot_be_written) {
    TempXdgDirs dirs;
    EXPECT_FALSE(writeFileAtomically(dirs.path(QStringLiteral("missing/record.dat")), "x"));
    ASSERT_TRUE(QDir().mkdir(dirs.path(QStringLiteral("folder"))));
    EXPECT_FALSE(writeFileAtomically(dirs.path(QStringLiteral("folder")), "x"));
    EXPECT_TRUE(QFileInfo(dirs.path(QStringLiteral("folder"))).isDir());
    EXPECT_TRUE(QDir(dirs.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
