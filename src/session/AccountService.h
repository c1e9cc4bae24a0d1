#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

/// The data of a new account, in the order the service takes it.
struct NewUserRecord {
    QString userName;
    QString password;
    QString nickName;
    int sex = 1; ///< 1 male, 0 female
    QString email;
    QString face; ///< 1-based position of the head image, as decimal text
    QString name; ///< true name
    QString address;
    QString phone;
    QString leader; ///< recommender's user name, may be empty
    QString userGuid;
};

/** @short The account calls of login, start-up, registration and the main frame.
 *
 * One object serves one user action. Every call answers nothing (std::nullopt or false)
 * when the call itself failed, so the dialogs can be driven in tests without a network.
 * Implementations that reach the network run each call through ServiceCall.
 */
class AccountService {
public:
    virtual ~AccountService() = default;

    virtual std::optional<bool> isUserExistsByName(const QString& userName) = 0;
    /// The user document of the account.
    virtual std::optional<QString> getUserByUserName(const QString& userName,
                                                     const QString& password) = 0;
    /// True when the call succeeded; the service's answer is not consulted.
    virtual bool setUserOnline(int userId, const QString& ipAddress) = 0;
    virtual std::optional<bool> isUserExistsByEmail(const QString& email) = 0;
    virtual std::optional<bool> createNewUser(const NewUserRecord& user) = 0;
    /// The number of users online (the total of the online list).
    virtual std::optional<int> onlineUserCount() = 0;
    /// True when the call succeeded; the service's answer is not consulted.
    virtual bool setUserOffline(int userId) = 0;
};

/// Creates the fresh service object of one user action.
using AccountServiceFactory = std::function<std::unique_ptr<AccountService>()>;
