/*
 * Exercises loading and saving the stored login, which keeps a user name and a scrambled password
 * both as binary registry values and as a fixed-size record in a file. Loading prefers the
 * registry, falls back to the file, copies a file-only login into the registry, and reports each
 * case as a StoredLoginOutcome. Saving writes the registry first, then the file. Each test gets
 * its own directories from m_dirs and collects message boxes in m_boxes, and the helpers build the
 * exact bytes the store is expected to hold.
 */
#include "app/storedlogin/StoredLogin.h"
#include "app/storedlogin/CDesCipher.h"
#include "platform/Directories.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"

#include "TempXdgDirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace platform;

namespace {

// Where earlier runs left a login, written out so that a changed name fails here.
const QString kKeyPath = QStringLiteral("SOFTWARE\\Orvanta Duzi\\");
constexpr char kUserNameValue[] = "UserName";
constexpr char kPasswordValue[] = "Password";
constexpr char kLoginFile[] = "winuser.dat";
constexpr char kScrambleKey[] = "Quimp4821Fa~R*x";

QByteArray scrambled(const QString& password) {
    CDesCipher cipher;
    cipher.SetKey(kScrambleKey);
    return cipher.EncryptString(password.toUtf8());
}

/// A password typed in UTF-8 whose scrambled form holds a zero byte.
QString passwordScramblingToZero() {
    // Scrambling zero bytes yields the keystream, so the password byte at position p scrambles to
    // zero exactly when it equals keystream byte k.
    const QByteArray keystream = scrambled(QString(23, QChar(u'\0'))).mid(kDesHeaderSize);
    // p starts at 1 so that a continuation byte can turn byte p − 1 into its lead. It stays below
    // kMaxStoredPasswordBytes − 1 so that a two-byte sequence still fits within the limit.
    for (int p = 1; p < kMaxStoredPasswordBytes - 1; ++p) {
        const auto k = static_cast<unsigned char>(keystream[p]);
        QByteArray bytes(p, 'a');
        // k is placed at position p as valid UTF-8: alone if it is ASCII, as a lead byte followed
        // by 0x80, or as a continuation after a 0xC2 lead. The values 0x00, 0xC0, 0xC1 and
        // everything from 0xE0 up are skipped.
        if (k >= 0x01 && k < 0x80)
            bytes.append(char(k));
        else if (k >= 0xC2 && k <= 0xDF)
            bytes.append(char(k)).append('\x80');
        else if (k >= 0x80 && k <= 0xBF)
            bytes.replace(p - 1, 1, "\xC2").append(char(k));
        else
            continue;
        const QString password = QString::fromUtf8(bytes);
        // The round trip keeps only a p whose bytes QString holds exactly, so converting the
        // password back to UTF-8 in the save reproduces them.
        if (password.toUtf8() == bytes)
            return password;
    }
    // An empty result makes the test that uses it stop at its ASSERT_FALSE.
    return QString();
}

class StoredLoginTest : public ::testing::Test {
protected:
    QString loginFile() const {
        return windowsDirectory() + QStringLiteral("/") + QLatin1String(kLoginFile);
    }
    QByteArray fileBytes() const {
        QFile file(loginFile());
        // A missing file and an empty one both read as no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeLoginFile(const QByteArray& bytes) const {
        QFile file(loginFile());
        // Opening for writing truncates any existing file. ASSERT_TRUE here returns only from this
        // helper, not from the test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    RegistryQuery registryValue(const char* name) const {
        const std::optional<RegistryKey> key =
            RegistryKey::open(RegistryRoot::LocalMachine, kKeyPath);
        // A missing key reads as an empty RegistryQuery, so checks on its data see nothing stored.
        return key ? key->queryValue(QLatin1String(name), 1000) : RegistryQuery{};
    }
    void setRegistryValue(const char* name, const QByteArray& bytes) const {
        // Creates the key when it is absent, so a test can set values after deleting the key.
        std::optional<RegistryKey> key = RegistryKey::create(RegistryRoot::LocalMachine, kKeyPath);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->setValue(QLatin1String(name), RegistryValueType::Binary, bytes));
    }
    static QByteArray record(const QByteArray& name, const QByteArray& scrambledPassword,
                             char filler = '\0') {
        // Builds a record the way a save with zero filler writes it: the zero-ended name at offset
        // 0 and the zero-ended scrambled password at kLoginPasswordOffset, with filler everywhere
        // else.
        QByteArray bytes(kLoginRecordSize, filler);
        bytes.replace(0, name.size() + 1, name + '\0');
        bytes.replace(kLoginPasswordOffset, scrambledPassword.size() + 1, scrambledPassword + '\0');
        return bytes;
    }

    // Both live for one test each. m_boxes records each message box request with its text,
    // caption, icon and buttons.
    TempXdgDirs m_dirs;
    MessageBoxRecorder m_boxes;
};

TEST_F(StoredLoginTest, nothing_stored_means_no_store) {
    const StoredLogin login = LoadStoredLogin();
    EXPECT_EQ(login.outcome, StoredLoginOutcome::NoStore);
    EXPECT_FALSE(login.storeExists());
    EXPECT_FALSE(login.setsStoredValues());
    EXPECT_TRUE(m_boxes.requests().empty());
}

TEST_F(StoredLoginTest, saves_registry_values_and_record_bit_for_bit) {
    const SaveStoredLoginOutcome saved =
        SaveStoredLogin(QStringLiteral("demo"), QStringLiteral("demo2005"));
    EXPECT_EQ(saved.result, SaveStoredLoginResult::Saved);
    EXPECT_TRUE(saved.passwordStored);

    const QByteArray scrambledPassword = scrambled(QStringLiteral("demo2005"));
    const RegistryQuery userName = registryValue(kUserNameValue);
    EXPECT_EQ(userName.data, QByteArray("demo\0", 5));
    EXPECT_EQ(userName.type, RegistryValueType::Binary);
    const RegistryQuery password = registryValue(kPasswordValue);
    // The 8 header bytes, 8 password bytes and the ending zero make 17.
    EXPECT_EQ(password.length, 8 + 8 + 1);
    EXPECT_EQ(password.data, scrambledPassword + '\0');
    EXPECT_EQ(password.type, RegistryValueType::Binary);
    EXPECT_EQ(fileBytes(), record("demo", scrambledPassword));

    const StoredLogin login = LoadStoredLogin();
    EXPECT_EQ(login.outcome, StoredLoginOutcome::ReadFromRegistry);
    EXPECT_EQ(login.userName, QStringLiteral("demo"));
    EXPECT_EQ(login.password, QStringLiteral("demo2005"));
    EXPECT_TRUE(login.fillsDialog());
}

TEST_F(StoredLoginTest, registry_key_without_a_user_name_is_a_store_without_login) {
    // This name is one byte over the buffer once its ending zero is counted.
    const QByteArray longName = QByteArray(kStoredValueBufferSize, 'n') + '\0';
    // Filling the whole buffer, with no zero byte to end the text inside it.
    const QByteArray unended = QByteArray(kStoredValueBufferSize, 'n');
    // The key exists in every case, but the name is absent, empty, too long or unended. Each of
    // these counts as a store without login.
    for (const std::optional<QByteArray>& userName :
         {std::optional<QByteArray>(), std::optional<QByteArray>(QByteArray(1, '\0')),
          std::optional<QByteArray>(longName), std::optional<QByteArray>(unended)}) {
        deleteRegistryKey(RegistryRoot::LocalMachine, kKeyPath);
        ASSERT_TRUE(RegistryKey::create(RegistryRoot::LocalMachine, kKeyPath));
        if (userName)
            setRegistryValue(kUserNameValue, *userName);
        const StoredLogin login = LoadStoredLogin();
        EXPECT_EQ(login.outcome, StoredLoginOutcome::KeyWithoutLogin);
        EXPECT_TRUE(login.storeExists());
        EXPECT_FALSE(login.setsStoredValues());
        EXPECT_TRUE(login.userName.isEmpty());
    }
}

TEST_F(StoredLoginTest, user_name_without_readable_password_stops_with_the_name) {
    // scrambled("pw") is 8 + 2 bytes, so 90 more plus the zero make 101 bytes. The ASSERT
    // therefore pins kStoredValueBufferSize at 100.
    const QByteArray overLimit = scrambled(QStringLiteral("pw")) + QByteArray(90, 'x') + '\0';
    ASSERT_EQ(overLimit.size(), kStoredValueBufferSize + 1);
    const QByteArray unended = overLimit.chopped(1);
    for (const std::optional<QByteArray>& password :
         {std::optional<QByteArray>(), std::optional<QByteArray>(QByteArray(1, '\0')),
          std::optional<QByteArray>(overLimit), std::optional<QByteArray>(unended)}) {
        deleteRegistryKey(RegistryRoot::LocalMachine, kKeyPath);
        setRegistryValue(kUserNameValue, QByteArray("demo\0", 5));
        if (password)
            setRegistryValue(kPasswordValue, *password);
        const StoredLogin login = LoadStoredLogin();
        EXPECT_EQ(login.outcome, StoredLoginOutcome::NameWithoutPassword);
        // The name is still read and reported even though the password is unusable.
        EXPECT_EQ(login.userName, QStringLiteral("demo"));
        EXPECT_FALSE(login.setsStoredValues());
    }
}

TEST_F(StoredLoginTest, reads_values_up_to_the_hundred_byte_buffer) {
    // kStoredValueBufferSize − 1 characters plus the ending zero exactly fill the buffer and are
    // still read.
    const QByteArray name = QByteArray(kStoredValueBufferSize - 1, 'u');
    setRegistryValue(kUserNameValue, name + '\0');
    setRegistryValue(kPasswordValue, scrambled(QStringLiteral("secret")) + '\0');
    const StoredLogin login = LoadStoredLogin();
    EXPECT_EQ(login.outcome, StoredLoginOutcome::ReadFromRegistry);
    EXPECT_EQ(login.userName, QString::fromLatin1(name));
    EXPECT_EQ(login.password, QStringLiteral("secret"));
}

TEST_F(StoredLoginTest, short_scrambled_password_reads_as_empty) {
    setRegistryValue(kUserNameValue, QByteArray("demo\0", 5));
    // Four bytes are fewer than the 8-byte header, so DecryptString gives an empty password, yet
    // the registry still counts as the source.
    setRegistryValue(kPasswordValue, QByteArray("abc\0", 4));
    const StoredLogin login = LoadStoredLogin();
    EXPECT_EQ(login.outcome, StoredLoginOutcome::ReadFromRegistry);
    EXPECT_TRUE(login.password.isEmpty()); // the dialog then asks the server
}

TEST_F(StoredLoginTest, file_of_wrong_length_is_a_user_setting_failure) {
    // Only a file of exactly kLoginRecordSize bytes is read, and even an empty file counts as an
    // existing store.
    for (int size : {0, kLoginRecordSize - 1, kLoginRecordSize + 1}) {
        m_boxes.clear();
        writeLoginFile(QByteArray(size, 'a'));
        const StoredLogin login = LoadStoredLogin();
        EXPECT_EQ(login.outcome, StoredLoginOutcome::InvalidFile) << size;
        EXPECT_TRUE(login.storeExists());
        EXPECT_FALSE(login.setsStoredValues());
        ASSERT_EQ(m_boxes.requests().size(), 1u);
        EXPECT_EQ(m_boxes.requests()[0].text, QStringLiteral("User setting failure!"));
        EXPECT_EQ(m_boxes.requests()[0].caption, QStringLiteral("Kestrix 2005"));
        EXPECT_EQ(m_boxes.requests()[0].icon, MessageIcon::None);
        EXPECT_EQ(m_boxes.requests()[0].buttons, MessageButtons::Ok);
        // An invalid file is not copied anywhere, so the registry key stays absent.
        EXPECT_FALSE(RegistryKey::open(RegistryRoot::LocalMachine, kKeyPath));
    }
}

TEST_F(StoredLoginTest, file_alone_is_copied_back_into_the_registry) {
    const QByteArray scrambledPassword = scrambled(QStringLiteral("demo2005"));
    writeLoginFile(record("demo", scrambledPassword, '\xEE')); // filler carries no meaning

    // The first load reads the file and writes both values back to the registry, so the second
    // load finds them there.
    const StoredLogin first = LoadStoredLogin();
    EXPECT_EQ(first.outcome, StoredLoginOutcome::CopiedFromFile);
    EXPECT_EQ(first.userName, QStringLiteral("demo"));
    EXPECT_EQ(first.password, QStringLiteral("demo2005"));
    EXPECT_TRUE(first.fillsDialog());
    EXPECT_EQ(registryValue(kUserNameValue).data, QByteArray("demo\0", 5));
    EXPECT_EQ(registryValue(kPasswordValue).data, scrambledPassword + '\0');

    const StoredLogin second = LoadStoredLogin();
    EXPECT_EQ(second.outcome, StoredLoginOutcome::ReadFromRegistry);
    EXPECT_EQ(second.password, QStringLiteral("demo2005"));
}

TEST_F(StoredLoginTest, failed_copy_back_keeps_the_values_unshown) {
    writeLoginFile(record("demo", scrambled(QStringLiteral("demo2005"))));
    // Blocking the registry folder makes the copy back fail. The values are still returned but are
    // not offered to the dialog.
    ASSERT_TRUE(TempXdgDirs::blockFolder(registryDirectory()));
    const StoredLogin login = LoadStoredLogin();
    EXPECT_EQ(login.outcome, StoredLoginOutcome::CopyToRegistryFailed);
    EXPECT_EQ(login.userName, QStringLiteral("demo"));
    EXPECT_EQ(login.password, QStringLiteral("demo2005"));
    EXPECT_FALSE(login.fillsDialog());
    EXPECT_TRUE(login.setsStoredValues());
}

TEST_F(StoredLoginTest, save_without_registry_writes_nothing) {
    // With the registry blocked, the save stops before the file is written.
    ASSERT_TRUE(TempXdgDirs::blockFolder(registryDirectory()));
    EXPECT_EQ(SaveStoredLogin(QStringLiteral("demo"), QStringLiteral("demo2005")).result,
              SaveStoredLoginResult::RegistryKeyNotAvailable);
    EXPECT_FALSE(QFile::exists(loginFile()));
}

TEST_F(StoredLoginTest, unwritable_file_leaves_the_registry_written) {
    ASSERT_TRUE(QDir().mkpath(loginFile())); // a folder where the file belongs
    // The registry is written before the file, so it keeps the login when the file write fails,
    // and the result still reports FileNotWritable.
    EXPECT_EQ(SaveStoredLogin(QStringLiteral("demo"), QStringLiteral("demo2005")).result,
              SaveStoredLoginResult::FileNotWritable);
    const StoredLogin login = LoadStoredLogin();
    EXPECT_EQ(login.outcome, StoredLoginOutcome::ReadFromRegistry);
    EXPECT_EQ(login.password, QStringLiteral("demo2005"));
}

TEST_F(StoredLoginTest, password_scrambling_to_a_zero_byte_is_left_for_the_server) {
    const QString password = passwordScramblingToZero();
    ASSERT_FALSE(password.isEmpty());
    ASSERT_TRUE(scrambled(password).contains('\0'));

    // A scrambled form holding a zero byte could not be read back from a zero-ended value. The
    // save therefore keeps the name, stores an empty password and still reports Saved.
    const SaveStoredLoginOutcome saved = SaveStoredLogin(QStringLiteral("demo"), password);
    EXPECT_EQ(saved.result, SaveStoredLoginResult::Saved);
    EXPECT_FALSE(saved.passwordStored);
    EXPECT_EQ(registryValue(kPasswordValue).data, QByteArray(1, '\0'));
    EXPECT_EQ(fileBytes(), record("demo", QByteArray()));
    const StoredLogin login = LoadStoredLogin();
    EXPECT_EQ(login.outcome, StoredLoginOutcome::NameWithoutPassword);
    EXPECT_EQ(login.userName, QStringLiteral("demo"));
}

TEST_F(StoredLoginTest, longest_fitting_name_and_password_are_kept_exactly) {
    // Both limits are inclusive: a name of kMaxStoredUserNameBytes and a password of
    // kMaxStoredPasswordBytes still fit in kLoginRecordSize.
    const QString name(kMaxStoredUserNameBytes, QLatin1Char('n'));
    const QString password(kMaxStoredPasswordBytes, QLatin1Char('p'));
    const SaveStoredLoginOutcome saved = SaveStoredLogin(name, password);
    EXPECT_EQ(saved.result, SaveStoredLoginResult::Saved);
    EXPECT_TRUE(saved.passwordStored);
    EXPECT_EQ(fileBytes().size(), kLoginRecordSize);
    deleteRegistryKey(RegistryRoot::LocalMachine, kKeyPath); // read the file this time
    const StoredLogin login = LoadStoredLogin();
    EXPECT_EQ(login.outcome, StoredLoginOutcome::CopiedFromFile);
    EXPECT_EQ(login.userName, name);
    EXPECT_EQ(login.password, password);
}

TEST_F(StoredLoginTest, longer_password_stores_the_name_only) {
    const SaveStoredLoginOutcome saved = SaveStoredLogin(
        QStringLiteral("demo"), QString(kMaxStoredPasswordBytes + 1, QLatin1Char('p')));
    EXPECT_EQ(saved.result, SaveStoredLoginResult::Saved);
    EXPECT_FALSE(saved.passwordStored);
    // One byte over the password limit stores the name with an empty password, just as the
    // zero-byte case does.
    EXPECT_EQ(fileBytes(), record("demo", QByteArray()));
    EXPECT_EQ(LoadStoredLogin().outcome, StoredLoginOutcome::NameWithoutPassword);
}

TEST_F(StoredLoginTest, name_that_does_not_fit_is_not_stored) {
    // Each name is either too long in UTF-8 or holds a zero byte.
    const QString names[] = {
        QString(kMaxStoredUserNameBytes + 1, QLatin1Char('n')),
        QString(16, QChar(0x00E9)), // 16 characters, 32 bytes
        QStringLiteral("de") + QChar(u'\0') + QStringLiteral("mo"),
    };
    for (const QString& name : names) {
        EXPECT_EQ(SaveStoredLogin(name, QStringLiteral("demo2005")).result,
                  SaveStoredLoginResult::NameNotStorable);
        EXPECT_FALSE(QFile::exists(loginFile()));
        // A refused name leaves both the registry and the file untouched, so nothing counts as
        // stored afterwards.
        EXPECT_EQ(LoadStoredLogin().outcome, StoredLoginOutcome::NoStore);
    }
}

} // namespace
