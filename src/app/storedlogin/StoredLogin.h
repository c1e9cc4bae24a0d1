#pragma once

#include <QString>

class QObject;

/// Where and how the login is kept.
inline constexpr char kStoredLoginKeyPath[] = "SOFTWARE\\Orvanta Duzi\\";
inline constexpr char kStoredUserNameValue[] = "UserName";
inline constexpr char kStoredPasswordValue[] = "Password";
/// Readers query each value into a buffer of this size; longer values cannot be read.
inline constexpr int kStoredValueBufferSize = 100;
inline constexpr char kLoginFileName[] = "winuser.dat";
inline constexpr int kLoginRecordSize = 64;
inline constexpr int kLoginFieldSize = 32;
inline constexpr int kLoginPasswordOffset = 32;
/// What fits a record field with its terminating zero: the user name, and the password
/// once scrambled (8 header bytes more).
inline constexpr int kMaxStoredUserNameBytes = kLoginFieldSize - 1;
inline constexpr int kMaxStoredPasswordBytes = kLoginFieldSize - 1 - 8;

inline constexpr char kUserSettingFailure[] = "User setting failure!";

/** @short The last confirmed login, kept in the registry store and in winuser.dat.
 *
 * The registry key HKEY_LOCAL_MACHINE "SOFTWARE\Orvanta Duzi\" holds "UserName" and
 * "Password" (scrambled by CDesCipher); the 64-byte file winuser.dat in the Windows directory
 * holds the same login and is copied back into the registry when the key is missing.
 * Both places come from the platform layer (XDG directories), so tests point them elsewhere.
 */

/// What LoadStoredLogin found, in the order it looks.
enum class StoredLoginOutcome {
    NoStore,              ///< neither the registry key nor the file exists: Register stays enabled
    KeyWithoutLogin,      ///< key opened, "UserName" missing, too long or empty: nothing read
    NameWithoutPassword,  ///< key opened, user name read, "Password" missing or empty
    ReadFromRegistry,     ///< user name and password read from the registry
    CopiedFromFile,       ///< read from winuser.dat and copied into the registry
    CopyToRegistryFailed, ///< read from winuser.dat; the registry could not take it
    InvalidFile,          ///< winuser.dat is not 64 bytes: "User setting failure!" was shown
};

struct StoredLogin {
    StoredLoginOutcome outcome = StoredLoginOutcome::NoStore;
    QString userName; ///< set for NameWithoutPassword and the three "read" outcomes
    QString password; ///< the unscrambled password; may be empty even when read

    /// A store exists (the key or the file opened): the login dialog disables "Register".
    bool storeExists() const { return outcome != StoredLoginOutcome::NoStore; }
    /// The dialog shows the user name, keeps both as its stored values and focuses the password.
    bool fillsDialog() const {
        return outcome == StoredLoginOutcome::ReadFromRegistry ||
               outcome == StoredLoginOutcome::CopiedFromFile;
    }
    /// The dialog keeps both as its stored values (but shows them only when fillsDialog()).
    bool setsStoredValues() const {
        return fillsDialog() || outcome == StoredLoginOutcome::CopyToRegistryFailed;
    }
};

/// Reads the stored login. Shows "User setting failure!" (caption "Kestrix 2005", OK only,
/// owned by messageOwner) through platform::showMessageBox when winuser.dat has a wrong length.
StoredLogin LoadStoredLogin(QObject* messageOwner = nullptr);

enum class SaveStoredLoginResult {
    Saved,                   ///< registry and winuser.dat written
    RegistryKeyNotAvailable, ///< the key could not be created: nothing written, nothing shown
    FileNotWritable, ///< the registry was written, winuser.dat was not ("File open failure!")
    NameNotStorable, ///< the user name has more than 31 bytes or a zero character: nothing
                     ///< written; the login itself stands, it is just not remembered
};

struct SaveStoredLoginOutcome {
    SaveStoredLoginResult result = SaveStoredLoginResult::Saved;
    /// False when the password could not be kept exactly (more than 23 bytes, a zero character,
    /// or a zero byte in its scrambled form): the user name is stored without a password, so
    /// the next login is checked by the server instead of locally.
    bool passwordStored = false;
};

/// Stores the login that the server confirmed (or that registration created), in the
/// registry first and then in winuser.dat.
SaveStoredLoginOutcome SaveStoredLogin(const QString& userName, const QString& password);
