/*
 * Keeps each root key's tree in one hive file: the magic bytes, then a QDataStream list of keys,
 * each with its whole path and its named, typed values. Every operation reloads the hive from
 * disk. Reads use loadHive. Changes go through changeHive, which loads the hive, moves a corrupt
 * one aside, applies a lambda to the in-memory Hive and writes the whole file atomically. A
 * RegistryKey holds only its root and normalised path, so a key deleted meanwhile shows up as
 * missing at its next use.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/Directories.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

constexpr char kHiveMagic[] = "KXHIVE01";
constexpr qsizetype kHiveMagicSize = sizeof(kHiveMagic) - 1;
// Far above anything the program stores; a bigger file is not one of our hives.
constexpr qint64 kMaxHiveBytes = 8 * 1024 * 1024;
constexpr qint64 kHiveReadStep = 64 * 1024;

struct HiveValue {
    QString name;
    quint32 type = 0;
    QByteArray data;
};

// path is the whole normalised path from the root. The list is flat, so nesting exists only in the
// paths, and every ancestor of a created key has its own entry.
struct HiveKey {
    QString path;
    QList<HiveValue> values;
};

struct Hive {
    QList<HiveKey> keys;
};

// Unreadable stops a change. Corrupt lets a change start from an empty hive once the file has been
// moved aside.
enum class HiveState { Ok, Unreadable, Corrupt };

// A missing hive file also loads as Ok with no keys.
struct LoadedHive {
    HiveState state = HiveState::Ok;
    Hive hive;
};

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// For example, "\Software\\App\" becomes "Software\App". An empty or all-backslash subKey becomes
// "", which stands for the root itself.
QString normalisedPath(const QString& subKey) {
    return subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// "A\B" counts as below "A" but "AB" does not, because the character after the prefix must be a
// backslash.
bool isSelfOrBelow(const QString& path, const QString& key) {
    if (sameName(path, key))
        return true;
    return path.size() > key.size() && path.at(key.size()) == QLatin1Char('\\') &&
           sameName(path.left(key.size()), key);
}

template <typename HiveType> // Hive or const Hive
auto* findKey(HiveType& hive, const QString& path) {
    const auto found =
        std::find_if(hive.keys.begin(), hive.keys.end(),
                     [&path](const HiveKey& key) { return sameName(key.path, path); });
    return found == hive.keys.end() ? nullptr : &*found;
}

// The empty path is the root, which counts as existing even without an entry of its own.
bool keyExists(const Hive& hive, const QString& path) {
    return path.isEmpty() || findKey(hive, path) != nullptr;
}

// Every missing prefix is appended in turn. For example, "A\B\C" with only "A" present appends
// "A\B" and then "A\B\C". Only the latest pointer is used after an append.
HiveKey& ensureKey(Hive& hive, const QString& path) {
    const QStringList parts = path.split(QLatin1Char('\\'));
    QString prefix;
    HiveKey* key = nullptr;
    for (const QString& part : parts) {
        prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('\\') + part;
        key = findKey(hive, prefix);
        if (!key) {
            hive.keys.append(HiveKey{prefix, {}});
            key = &hive.keys.last();
        }
    }
    return *key;
}

// The empty path has no entry until its first value is set. Splitting "" gives one empty part, so
// ensureKey adds a key with an empty path.
HiveKey& keyForValues(Hive& hive, const QString& path) {
    if (HiveKey* key = findKey(hive, path))
        return *key;
    return ensureKey(hive, path); // only the root's own values reach here
}

// Whether the string or byte array next in the stream has the bytes its length claims.
// QDataStream makes room for the claimed length (up to a few MiB at a time) before it finds
// the bytes missing, so a damaged length is caught here first.
bool nextFieldFits(QDataStream& in) {
    // QDataStream writes a null string or byte array as this length with no bytes after it.
    constexpr quint32 kNullField = 0xffffffff;
    uchar length[sizeof(quint32)];
    QIODevice* device = in.device();
    if (device->peek(reinterpret_cast<char*>(length), sizeof length) != sizeof length)
        return false;
    const quint32 claimed = qFromBigEndian<quint32>(length);
    // The claimed length is compared with the bytes left after the four-byte length word. For
    // example, a claim of 100 with 40 bytes left fails.
    return claimed == kNullField || claimed <= device->bytesAvailable() - qint64(sizeof length);
}

// Any stream error, or bytes left over after the last key, makes the whole hive invalid.
std::optional<Hive> parseHive(const QByteArray& bytes) {
    if (!bytes.startsWith(kHiveMagic))
        return std::nullopt;
    QDataStream in(bytes);
    // The version is fixed so that reading and writing use the same format.
    in.setVersion(QDataStream::Qt_6_0);
    in.skipRawData(int(kHiveMagicSize));
    Hive hive;
    quint32 keyCount = 0;
    in >> keyCount;
    // The loops stop on a stream error, and the status check after them rejects the hive.
    for (quint32 k = 0; k < keyCount && in.status() == QDataStream::Ok; ++k) {
        HiveKey key;
        quint32 valueCount = 0;
        if (!nextFieldFits(in))
            return std::nullopt;
        in >> key.path >> valueCount;
        for (quint32 v = 0; v < valueCount && in.status() == QDataStream::Ok; ++v) {
            HiveValue value;
            if (!nextFieldFits(in))
                return std::nullopt;
            in >> value.name >> value.type;
            if (!nextFieldFits(in))
                return std::nullopt;
            in >> value.data;
            key.values.append(std::move(value));
        }
        hive.keys.append(std::move(key));
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return hive;
}

QByteArray serialiseHive(const Hive& hive) {
    // Built from the C string, the array holds the eight magic characters without the terminator.
    // Append mode writes the stream after them.
    QByteArray bytes(kHiveMagic);
    QDataStream out(&bytes, QIODevice::Append);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(hive.keys.size());
    for (const HiveKey& key : hive.keys) {
        out << key.path << quint32(key.values.size());
        for (const HiveValue& value : key.values)
            out << value.name << value.type << value.data;
    }
    return bytes;
}

LoadedHive loadHive(RegistryRoot root) {
    QFile file(hivePath(root));
    if (!file.exists())
        return {};
    // Unbuffered: the bytes go straight into the one buffer below.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {HiveState::Unreadable, {}};
    // Read in steps no larger than the file says it is, one byte more to see its end: a
    // buffer of the largest size for every small hive would cost more than the hive itself.
    const qint64 step = qBound<qint64>(1, file.size() + 1, kHiveReadStep);
    QByteArray bytes;
    // Reading goes on until the buffer passes kMaxHiveBytes, so an oversized file ends with more
    // bytes than the limit and is treated as Corrupt.
    while (bytes.size() <= kMaxHiveBytes) {
        const qsizetype had = bytes.size();
        bytes.resize(had + step);
        const qint64 got = file.read(bytes.data() + had, step);
        // A read of -1 trims the buffer back to the bytes it had before.
        bytes.resize(had + qMax<qint64>(got, 0));
        if (got <= 0)
            break;
    }
    // A read error is Unreadable rather than Corrupt, so such a file is never moved aside.
    if (file.error() != QFileDevice::NoError)
        return {HiveState::Unreadable, {}};
    if (bytes.size() > kMaxHiveBytes)
        return {HiveState::Corrupt, {}};
    std::optional<Hive> hive = parseHive(bytes);
    if (!hive)
        return {HiveState::Corrupt, {}};
    return {HiveState::Ok, std::move(*hive)};
}

bool moveCorruptHiveAside(RegistryRoot root) {
    const QString path = hivePath(root);
    // The milliseconds since the epoch make each aside name different, so earlier aside copies are
    // kept.
    const QString aside =
        path + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    return QFile::rename(path, aside);
}

template <typename Change>
bool changeHive(RegistryRoot root, Change&& change) {
    // If the rename fails, or the change returns false, nothing is written and the file on disk
    // stays as it was. The directory is created before the write because the first change may come
    // before it exists.
    LoadedHive loaded = loadHive(root);
    if (loaded.state == HiveState::Unreadable)
        return false;
    if (loaded.state == HiveState::Corrupt && !moveCorruptHiveAside(root))
        return false;
    if (!change(loaded.hive))
        return false;
    if (!QDir().mkpath(registryDirectory()))
        return false;
    return writeFileAtomically(hivePath(root), serialiseHive(loaded.hive));
}

} // namespace

QString rootKeyName(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                              : QStringLiteral("HKEY_CURRENT_USER");
}

QString hivePath(RegistryRoot root) {
    return registryDirectory() + QLatin1Char('/') + rootKeyName(root);
}

RegistryKey::RegistryKey(RegistryRoot root, QString path)
    : m_root(root)
    , m_path(std::move(path)) {}

// An empty subKey opens the root whenever the hive is readable, even if its file does not exist
// yet.
std::optional<RegistryKey> RegistryKey::open(RegistryRoot root, const QString& subKey) {
    const QString path = normalisedPath(subKey);
    const LoadedHive loaded = loadHive(root);
    if (loaded.state != HiveState::Ok || !keyExists(loaded.hive, path))
        return std::nullopt;
    return RegistryKey(root, path);
}

std::optional<RegistryKey> RegistryKey::create(RegistryRoot root, const QString& subKey) {
    const QString path = normalisedPath(subKey);
    const LoadedHive loaded = loadHive(root);
    // An existing key is returned without writing. The root always goes through changeHive, which
    // writes the hive file even though it adds no key.
    if (loaded.state == HiveState::Ok && !path.isEmpty() && findKey(loaded.hive, path))
        return RegistryKey(root, path);
    const bool created = changeHive(root, [&path](Hive& hive) {
        if (!path.isEmpty())
            ensureKey(hive, path);
        return true;
    });
    if (!created)
        return std::nullopt;
    return RegistryKey(root, path);
}

// A missing key or value leaves the default NotFound. For a 10-byte value with bufferSize 8, the
// result is MoreData with length 10 and no data.
RegistryQuery RegistryKey::queryValue(const QString& name, qsizetype bufferSize) const {
    const LoadedHive loaded = loadHive(m_root);
    RegistryQuery query;
    if (loaded.state != HiveState::Ok) {
        query.status = RegistryStatus::Failed;
        return query;
    }
    const HiveKey* key = findKey(loaded.hive, m_path);
    if (!key)
        return query;
    for (const HiveValue& value : key->values) {
        if (!sameName(value.name, name))
            continue;
        query.type = RegistryValueType(value.type);
        query.length = value.data.size();
        if (value.data.size() > bufferSize) {
            query.status = RegistryStatus::MoreData;
            return query;
        }
        query.status = RegistryStatus::Ok;
        query.data = value.data;
        return query;
    }
    return query;
}

bool RegistryKey::setValue(const QString& name, RegistryValueType type, const QByteArray& data) {
    return changeHive(m_root, [&](Hive& hive) {
        // If the key is gone, the lambda returns false and nothing is written. For the root,
        // keyForValues creates its entry.
        if (!keyExists(hive, m_path))
            return false;
        HiveKey& key = keyForValues(hive, m_path);
        // A matching name (case-insensitive) is replaced in place; a new value goes to the end of
        // the list.
        for (HiveValue& value : key.values) {
            if (sameName(value.name, name)) {
                value.type = quint32(type);
                value.data = data;
                return true;
            }
        }
        key.values.append(HiveValue{name, quint32(type), data});
        return true;
    });
}

bool RegistryKey::deleteValue(const QString& name) {
    return changeHive(m_root, [&](Hive& hive) {
        HiveKey* key = findKey(hive, m_path);
        // False when the key is gone or no value matched, so an unchanged hive is not rewritten.
        return key && key->values.removeIf([&name](const HiveValue& value) {
            return sameName(value.name, name);
        }) > 0;
    });
}

bool deleteRegistryKey(RegistryRoot root, const QString& subKey) {
    const QString path = normalisedPath(subKey);
    // Refusing the empty path means the root itself is never deleted.
    if (path.isEmpty())
        return false;
    return changeHive(root, [&path](Hive& hive) {
        // Deleting "A" removes "A" and "A\B" but not "AB".
        return hive.keys.removeIf(
                   [&path](const HiveKey& key) { return isSelfOrBelow(key.path, path); }) > 0;
    });
}

} // namespace platform
