#include "platform/Directories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString absoluteFromEnvironment(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

constexpr mode_t kPrivateFolderMode = 0700;

/// A real folder (not a link to one) that belongs to this user and to nobody else.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 07777) == kPrivateFolderMode;
}

/// Creates the folder private to this user unless something already has the name; true when
/// the name is then a private folder of ours, whoever made it.
bool makePrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), kPrivateFolderMode) == 0)
        ::chmod(name.constData(), kPrivateFolderMode); // whatever the umask took away
    return isPrivateFolder(path);
}

} // namespace

QString configHome() {
    return absoluteFromEnvironment("XDG_CONFIG_HOME",
                                   QDir::homePath() + QStringLiteral("/.config"));
}

QString dataHome() {
    return absoluteFromEnvironment("XDG_DATA_HOME",
                                   QDir::homePath() + QStringLiteral("/.local/share"));
}

QString registryDirectory() {
    return configHome() + QStringLiteral("/kestrix/registry");
}

QString windowsDirectory() {
    const QString path = dataHome() + QStringLiteral("/kestrix");
    QDir().mkpath(path);
    return path;
}

QString runtimeDirectory() {
    // Whoever can write where the lock file lies can hold the lock and keep the client from
    // starting, so a folder serves only when it is this user's alone.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
        isPrivateFolder(QDir::cleanPath(runtime)))
        return QDir::cleanPath(runtime);
    // In the shared temporary folder anyone may have taken the name first.
    const QString shared = QDir::tempPath() + QStringLiteral("/kestrix-%1").arg(::getuid());
    if (makePrivateFolder(shared))
        return shared;
    const QString own = configHome() + QStringLiteral("/kestrix/runtime");
    QDir().mkpath(QFileInfo(own).path());
    makePrivateFolder(own);
    return own;
}

} // namespace platform
