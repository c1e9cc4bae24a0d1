#include "app/storedlogin/StoredLogin.h"

#include "app/storedlogin/CDesCipher.h"
#include "platform/AtomicFile.h"
#include "platform/Directories.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include <QFile>
#include <QStringDecoder>

#include <optional>

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;
using platform::RegistryValueType;

static_assert(kMaxStoredPasswordBytes == kLoginFieldSize - 1 - kDesHeaderSize);

QString loginFilePath() {
    return platform::windowsDirectory() + QLatin1Char('/') + QLatin1String(kLoginFileName);
}

QByteArray upToFirstZero(const QByteArray& bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

/// The text of a value read into the buffer of kStoredValueBufferSize bytes: up to its first
/// zero byte. A value that fills the buffer without one has no end inside it and counts as
/// unreadable, as a value too long for the buffer does.
std::optional<QByteArray> bufferText(const platform::RegistryQuery& query) {
    if (!query.ok() || (query.data.size() >= kStoredValueBufferSize && !query.data.contains('\0')))
        return std::nullopt;
    return upToFirstZero(query.data);
}

/// A field of the record: its bytes up to the first zero, never past the field's end.
QByteArray recordField(const QByteArray& record, int offset) {
    return upToFirstZero(record.mid(offset, kLoginFieldSize));
}

/// The stored bytes as text; nothing when they are not valid UTF-8 (a damaged store
/// must not yield a name or password that nobody can type).
std::optional<QString> storedText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString unscrambledPassword(const QByteArray& scrambled) {
    CDesCipher cipher;
    cipher.SetKey(kStoredLoginKey);
    return storedText(cipher.DecryptString(scrambled)).value_or(QString());
}

/// The value as the store keeps it: the bytes and one terminating zero.
QByteArray withTerminator(QByteArray bytes) {
    bytes.append('\0');
    return bytes;
}

bool writeRegistryValues(RegistryKey& key, const QByteArray& userName,
                         const QByteArray& scrambledPassword) {
    return key.setValue(QLatin1String(kStoredUserNameValue), RegistryValueType::Binary,
                        withTerminator(userName)) &&
           key.setValue(QLatin1String(kStoredPasswordValue), RegistryValueType::Binary,
                        withTerminator(scrambledPassword));
}

StoredLogin loadFromRegistry(const RegistryKey& key) {
    StoredLogin login;
    login.outcome = StoredLoginOutcome::KeyWithoutLogin;
    const platform::RegistryQuery name =
        key.queryValue(QLatin1String(kStoredUserNameValue), kStoredValueBufferSize);
    const std::optional<QByteArray> nameText = bufferText(name);
    if (!nameText)
        return login;
    const std::optional<QString> userName = storedText(*nameText);
    if (!userName || userName->isEmpty())
        return login;
    login.outcome = StoredLoginOutcome::NameWithoutPassword;
    login.userName = *userName;

    const platform::RegistryQuery password =
        key.queryValue(QLatin1String(kStoredPasswordValue), kStoredValueBufferSize);
    const QByteArray scrambled = bufferText(password).value_or(QByteArray());
    if (scrambled.isEmpty())
        return login;
    login.outcome = StoredLoginOutcome::ReadFromRegistry;
    login.password = unscrambledPassword(scrambled);
    return login;
}

StoredLogin loadFromFile(QFile& file, QObject* messageOwner) {
    StoredLogin login;
    // One byte more than a record tells a long file from a good one without reading it all.
    const QByteArray record = file.read(kLoginRecordSize + 1);
    file.close();
    if (record.size() != kLoginRecordSize) {
        login.outcome = StoredLoginOutcome::InvalidFile;
        platform::showAppMessage(QString::fromLatin1(kUserSettingFailure),
                                 platform::MessageIcon::None, messageOwner);
        return login;
    }
    const QByteArray userName = recordField(record, 0);
    const QByteArray scrambled = recordField(record, kLoginPasswordOffset);
    login.userName = storedText(userName).value_or(QString());
    login.password = unscrambledPassword(scrambled);

    std::optional<RegistryKey> key =
        RegistryKey::create(RegistryRoot::LocalMachine, QLatin1String(kStoredLoginKeyPath));
    const bool copied = key && writeRegistryValues(*key, userName, scrambled);
    login.outcome =
        copied ? StoredLoginOutcome::CopiedFromFile : StoredLoginOutcome::CopyToRegistryFailed;
    return login;
}

} // namespace

StoredLogin LoadStoredLogin(QObject* messageOwner) {
    if (const std::optional<RegistryKey> key =
            RegistryKey::open(RegistryRoot::LocalMachine, QLatin1String(kStoredLoginKeyPath)))
        return loadFromRegistry(*key);

    QFile file(loginFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return StoredLogin{};
    return loadFromFile(file, messageOwner);
}

SaveStoredLoginOutcome SaveStoredLogin(const QString& userName, const QString& password) {
    SaveStoredLoginOutcome outcome;
    const QByteArray name = userName.toUtf8();
    if (name.size() > kMaxStoredUserNameBytes || name.contains('\0')) {
        outcome.result = SaveStoredLoginResult::NameNotStorable;
        return outcome;
    }

    const QByteArray clear = password.toUtf8();
    CDesCipher cipher;
    cipher.SetKey(kStoredLoginKey);
    QByteArray scrambled = cipher.EncryptString(clear);
    // Readers stop at the first zero byte, so a password whose scrambled form holds one would
    // come back shortened and lock its owner out of the local check. Such a password (and
    // one too long for the record) is not kept: the next login is checked by the server.
    outcome.passwordStored = clear.size() <= kMaxStoredPasswordBytes && !clear.contains('\0') &&
                             !scrambled.contains('\0');
    if (!outcome.passwordStored)
        scrambled.clear();

    QByteArray record(kLoginRecordSize, '\0');
    record.replace(0, name.size(), name);
    record.replace(kLoginPasswordOffset, scrambled.size(), scrambled);

    std::optional<RegistryKey> key =
        RegistryKey::create(RegistryRoot::LocalMachine, QLatin1String(kStoredLoginKeyPath));
    if (!key || !writeRegistryValues(*key, name, scrambled)) {
        outcome.result = SaveStoredLoginResult::RegistryKeyNotAvailable;
        return outcome;
    }
    if (!platform::writeFileAtomically(loginFilePath(), record)) {
        outcome.result = SaveStoredLoginResult::FileNotWritable;
        return outcome;
    }
    outcome.result = SaveStoredLoginResult::Saved;
    return outcome;
}
