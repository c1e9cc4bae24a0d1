/*
 * Checks where the platform directories resolve under a temporary XDG layout, and how files are
 * written atomically. TempXdgDirs supplies the temporary folders and environment for each test.
 * The runtime cases plant a folder, link or file where the shared temporary runtime folder would
 * go, then check whether runtimeDirectory takes it or falls back to one under the config home.
 * isPrivateFolder is the bar every resolved runtime folder must meet.
 */
#include "platform/AtomicFile.h"
#include "platform/Directories.h"

#include "TempXdgDirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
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
    // A relative or empty XDG value is treated as unset, and the home-based default is used.
    EXPECT_EQ(configHome(), QDir::homePath() + QStringLiteral("/.config"));
    EXPECT_EQ(dataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
}

bool isPrivateFolder(const QString& path) {
    const QFileInfo info(path);
    // The path must be a real folder, not a link, owned by the running user, with read, write and
    // enter permission for the owner and nothing for anyone else.
    return info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid() &&
           info.permissions() ==
               (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

TEST(Directories, runtime_takes_the_temp_folder_only_when_it_is_ours_alone) {
    enum class Planted { Nothing, OurFolder, WrongMode, LinkToOurFolder, OtherOwner, PlainFile };
    const struct {
        const char* name;
        Planted planted;
        bool taken;
    } cases[] = {
        {"created_when_missing", Planted::Nothing, true},
        {"ours_with_mode_0700", Planted::OurFolder, true},
        {"mode_0755", Planted::WrongMode, false},
        {"a_link_to_a_folder_of_ours", Planted::LinkToOurFolder, false},
        {"made_by_another_user", Planted::OtherOwner, false},
        {"a_plain_file", Planted::PlainFile, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the superuser can give a folder to someone else.
        if (c.planted == Planted::OtherOwner && ::geteuid() != 0)
            continue;
        TempXdgDirs dirs;
        // With no XDG runtime folder set, the search moves to TMPDIR, which points at the
        // temporary tmp folder.
        qunsetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(QDir().mkpath(dirs.path(QStringLiteral("tmp"))));
        const ScopedEnvironment tmp("TMPDIR", QFile::encodeName(dirs.path(QStringLiteral("tmp"))));
        // The shared candidate is kestrix- followed by the real user id, inside TMPDIR.
        const QString shared = dirs.path(QStringLiteral("tmp/kestrix-%1").arg(::getuid()));
        const QByteArray name = QFile::encodeName(shared);
        switch (c.planted) {
        case Planted::Nothing:
            break;
        case Planted::OurFolder:
            ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
            break;
        case Planted::WrongMode:
            ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
            ASSERT_EQ(::chmod(name.constData(), 0755), 0);
            break;
        case Planted::LinkToOurFolder:
            ASSERT_EQ(
                ::mkdir(QFile::encodeName(dirs.path(QStringLiteral("ours"))).constData(), 0700), 0);
            ASSERT_TRUE(QFile::link(dirs.path(QStringLiteral("ours")), shared));
            break;
        case Planted::OtherOwner:
            ASSERT_EQ(::mkdir(name.constData(), 0700), 0);
            ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
            break;
        case Planted::PlainFile:
            ASSERT_TRUE(TempXdgDirs::blockFolder(shared));
            break;
        }
        const QString runtime = runtimeDirectory();
        // Only a missing folder, which gets created, or our own 0700 folder is taken. A 0755
        // folder, a link, another owner's folder or a plain file sends the result to
        // config/kestrix/runtime, and in each case the result must be private.
        EXPECT_EQ(runtime, c.taken ? shared : dirs.path(QStringLiteral("config/kestrix/runtime")));
        EXPECT_TRUE(isPrivateFolder(runtime));
        if (c.planted == Planted::WrongMode) { // someone else's doing is left as it was
            EXPECT_TRUE(QFileInfo(shared).permissions() & QFileDevice::ReadOther);
        }
    }
}

TEST(Directories, runtime_passes_over_an_xdg_folder_others_may_enter) {
    TempXdgDirs dirs;
    ASSERT_TRUE(QDir().mkpath(dirs.path(QStringLiteral("tmp"))));
    const ScopedEnvironment tmp("TMPDIR", QFile::encodeName(dirs.path(QStringLiteral("tmp"))));
    ASSERT_EQ(::chmod(QFile::encodeName(dirs.path(QStringLiteral("runtime"))).constData(), 0755),
              0);
    // An XDG runtime folder that others may enter is passed over for the temporary candidate.
    EXPECT_EQ(runtimeDirectory(), dirs.path(QStringLiteral("tmp/kestrix-%1").arg(::getuid())));
}

TEST(AtomicFile, writes_and_replaces_whole_content) {
    TempXdgDirs dirs;
    const QString path = dirs.path(QStringLiteral("record.dat"));
    // The explicit length keeps the embedded zero byte, so all 13 bytes must round-trip.
    const QByteArray first("first\0content", 13);
    ASSERT_TRUE(writeFileAtomically(path, first));
    EXPECT_EQ(readAll(path), first);

    QFile old(path);
    // The file is opened before the rewrite so it can show afterwards whether the same file was
    // overwritten.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("second")));
    EXPECT_EQ(readAll(path), QByteArray("second"));
    EXPECT_EQ(old.readAll(), first); // the old file was replaced, not rewritten in place
    // Hidden is included so that any leftover file, hidden or not, would show up here.
    EXPECT_EQ(QDir(dirs.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList(QStringLiteral("record.dat")));
}

TEST(AtomicFile, fails_without_leftovers_when_the_target_cannot_be_written) {
    TempXdgDirs dirs;
    // A missing parent folder and a target that is itself a folder both fail. The folder survives,
    // and no stray file is left behind.
    EXPECT_FALSE(writeFileAtomically(dirs.path(QStringLiteral("missing/record.dat")), "x"));
    ASSERT_TRUE(QDir().mkdir(dirs.path(QStringLiteral("folder"))));
    EXPECT_FALSE(writeFileAtomically(dirs.path(QStringLiteral("folder")), "x"));
    EXPECT_TRUE(QFileInfo(dirs.path(QStringLiteral("folder"))).isDir());
    EXPECT_TRUE(QDir(dirs.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
