#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

/** @short A small registry: keys holding typed values, kept in one hive file per root key.
 *
 * The hives live in registryDirectory() as "HKEY_LOCAL_MACHINE" and "HKEY_CURRENT_USER".
 * Key paths use backslashes; empty parts (a trailing backslash) are ignored and names
 * compare without regard to case, as on the system the program comes from. Values keep
 * their bytes exactly as set, terminating zeros and inner zeros included. Every change
 * rewrites its hive atomically, so a crash never leaves a torn hive. A hive that cannot be
 * parsed is moved aside (".corrupt" plus a time stamp) by the next change instead of being
 * overwritten; until then keys in it do not open.
 */

enum class RegistryRoot { LocalMachine, CurrentUser };

/// Value types, numbered like the system's REG_SZ and REG_BINARY.
enum class RegistryValueType : quint32 { String = 1, Binary = 3 };

enum class RegistryStatus {
    Ok,
    NotFound, ///< no such value (or the key went away)
    MoreData, ///< the value is longer than the caller's buffer; length says how long
    Failed,   ///< the hive could not be read
};

struct RegistryQuery {
    RegistryStatus status = RegistryStatus::NotFound;
    RegistryValueType type = RegistryValueType::Binary;
    QByteArray data;      ///< the value's bytes when status is Ok
    qsizetype length = 0; ///< the value's real length when status is Ok or MoreData

    bool ok() const { return status == RegistryStatus::Ok; }
};

class RegistryKey {
public:
    /// Opens an existing key; nothing when it does not exist or the hive cannot be read.
    static std::optional<RegistryKey> open(RegistryRoot root, const QString& subKey);

    /// Opens the key, creating it and its parents (and the hive) when missing; nothing when
    /// the hive cannot be written.
    static std::optional<RegistryKey> create(RegistryRoot root, const QString& subKey);

    /// Reads a value into a buffer of bufferSize bytes: MoreData (with the real length)
    /// when it does not fit.
    RegistryQuery queryValue(const QString& name, qsizetype bufferSize) const;

    /// Sets (creates or replaces) a value; false when the key went away or the hive could
    /// not be written.
    bool setValue(const QString& name, RegistryValueType type, const QByteArray& data);

    /// Removes a value; false when it did not exist or the hive could not be written.
    bool deleteValue(const QString& name);

    RegistryRoot root() const { return m_root; }
    QString path() const { return m_path; }

private:
    RegistryKey(RegistryRoot root, QString path);

    RegistryRoot m_root;
    QString m_path; ///< normalised: parts joined by single backslashes
};

/// Removes a key with all its values and sub keys; false when it did not exist or the hive
/// could not be written.
bool deleteRegistryKey(RegistryRoot root, const QString& subKey);

/// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
QString rootKeyName(RegistryRoot root);

/// The hive file of a root key.
QString hivePath(RegistryRoot root);

} // namespace platform
