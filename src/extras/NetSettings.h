#pragma once

#include <QString>

#include <optional>

/** @short What the network settings dialog holds when OK is pressed. */
struct NetSettingsForm {
    bool useProxy = false; ///< "User the proxy server" rather than the system's settings
    int proxyType = 0;     ///< position in the type list; -1 when the typed text names none
    QString server;
    QString port;
    QString userName;
    QString password;
    QString region;
};

/// The proxy types at their positions in the type list.
enum ProxyType : int { kProxyNone = 0, kProxySocks5 = 1, kProxyHttp = 2 };

/// The settings file: UserData.ini in the current directory.
inline constexpr char kNetSettingsFile[] = ".\\UserData.ini";

/// Writes what OK writes, in order: the setup type, then (with a proxy) the proxy type, then
/// (with a real proxy type and every field filled in) the five proxy fields. Returns the
/// message of the first empty proxy field (the dialog stays open; the types are written
/// already), or nothing when the dialog may close. Whether the file could be written is not
/// examined: nothing reads it back.
std::optional<const char*>
SaveNetSettings(const NetSettingsForm& form,
                const QString& fileName = QString::fromLatin1(kNetSettingsFile));
