// libFuzzer entry for the stored-login loader, run whole against files in a folder of its own:
// the first byte chooses what the rest is. 0: the bytes of winuser.dat (no registry);
// 1: the registry's hive file as it lies on disk; 2: the two registry values, the next byte
// giving the length of "UserName", written into a well-formed hive.

#include "app/storedlogin/CDesCipher.h"
#include "app/storedlogin/StoredLogin.h"
#include "platform/Directories.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void check(bool condition) {
    if (!condition)
        __builtin_trap();
}

struct Folders {
    QTemporaryDir root;
    QString blocked;  // a file where the registry folder would go: no registry at all
    QString config;   // the registry lives here
    QString withFile; // winuser.dat lives here
    QString noFile;   // and not here
    platform::MessageBoxRecorder boxes;
};

Folders& folders() {
    static const std::unique_ptr<Folders> instance = [] {
        auto made = std::make_unique<Folders>();
        const QString root = made->root.path();
        made->blocked = root + QStringLiteral("/blocked");
        made->config = root + QStringLiteral("/config");
        made->withFile = root + QStringLiteral("/data");
        made->noFile = root + QStringLiteral("/empty");
        QFile(made->blocked).open(QIODevice::WriteOnly);
        QDir().mkpath(made->config + QStringLiteral("/kestrix/registry"));
        return made;
    }();
    return *instance;
}

void writeFile(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
    file.write(bytes.data(), bytes.size());
}

/// A hive as the registry writes it, holding the login key with the two values.
QByteArray hiveWith(QByteArrayView userName, QByteArrayView password) {
    QByteArray bytes("KXHIVE01");
    QDataStream out(&bytes, QIODevice::Append);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(2) << QStringLiteral("SOFTWARE") << quint32(0)
        << QStringLiteral("SOFTWARE\\Orvanta Duzi") << quint32(2);
    out << QString::fromLatin1(kStoredUserNameValue) << quint32(platform::RegistryValueType::Binary)
        << userName.toByteArray();
    out << QString::fromLatin1(kStoredPasswordValue) << quint32(platform::RegistryValueType::Binary)
        << password.toByteArray();
    return bytes;
}

StoredLogin loadFromRegistry(QByteArrayView hive) {
    Folders& f = folders();
    qputenv("XDG_CONFIG_HOME", f.config.toUtf8());
    qputenv("XDG_DATA_HOME", f.noFile.toUtf8());
    writeFile(platform::hivePath(platform::RegistryRoot::LocalMachine), hive);
    const StoredLogin login = LoadStoredLogin();
    check(login.outcome != StoredLoginOutcome::CopiedFromFile &&
          login.outcome != StoredLoginOutcome::CopyToRegistryFailed &&
          login.outcome != StoredLoginOutcome::InvalidFile);
    check(login.userName.toUtf8().size() < kStoredValueBufferSize);
    return login;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    Folders& f = folders();
    StoredLogin login;
    switch (data[0] % 3) {
    case 0: {
        qputenv("XDG_CONFIG_HOME", f.blocked.toUtf8());
        qputenv("XDG_DATA_HOME", f.withFile.toUtf8());
        writeFile(platform::windowsDirectory() + QLatin1Char('/') + QLatin1String(kLoginFileName),
                  bytes);
        f.boxes.clear();
        login = LoadStoredLogin();
        const bool valid = bytes.size() == kLoginRecordSize;
        check(login.outcome ==
              (valid ? StoredLoginOutcome::CopyToRegistryFailed : StoredLoginOutcome::InvalidFile));
        check(f.boxes.requests().size() == (valid ? 0u : 1u));
        // A field without its zero byte ends with the field: nothing is read past it.
        check(login.userName.toUtf8().size() <= kLoginFieldSize);
        check(login.password.toUtf8().size() <= kLoginFieldSize - kDesHeaderSize);
        break;
    }
    case 1:
        login = loadFromRegistry(bytes);
        break;
    default: {
        const QByteArrayView values = bytes.isEmpty() ? bytes : bytes.sliced(1);
        const qsizetype nameLength =
            bytes.isEmpty() ? 0 : qMin<qsizetype>(static_cast<uchar>(bytes[0]), values.size());
        login = loadFromRegistry(hiveWith(values.first(nameLength), values.sliced(nameLength)));
        check(login.outcome != StoredLoginOutcome::NoStore);
        break;
    }
    }
    check(!login.userName.contains(QChar(u'\0')));
    return 0;
}
