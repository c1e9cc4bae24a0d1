#include "platform/Directories.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace platform {

namespace {

QString absoluteFromEnvironment(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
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
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    // A folder of our own, so that another user cannot pre-create our lock file.
    const QString path = QDir::tempPath() + QStringLiteral("/kestrix-%1").arg(::getuid());
    if (QDir().mkpath(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    return path;
}

} // namespace platform
