/*
 * Test double for the account service. FakeAccounts holds the scripted answers and a shared call
 * log. Its factory hands out FakeAccountService objects, and each one writes a readable line for
 * every call into that log and returns the matching scripted field. All objects from one factory
 * share a single FakeAccounts, so a test sets answers first and then reads calls, newUsers and
 * objects once the code under test has run.
 */
#pragma once

#include "QtPrinters.h"
#include "session/AccountService.h"

#include <QStringList>

#include <map>
#include <optional>
#include <vector>

/// Scripted answers of the account calls, with a log of every call made.
struct FakeAccounts {
    std::map<QString, std::optional<bool>> names; ///< IsUserExistsByName answers by name
    // Example: with names = {"ann": true}, asking about "ann" returns true, and asking about "bob"
    // falls through to this value.
    std::optional<bool> unknownName = false;      ///< the answer for names not listed
    std::optional<QString> document = QStringLiteral("<User><PKID>7</PKID></User>");
    bool online = true;
    std::optional<bool> emailTaken = false;
    std::optional<bool> created = true;
    std::optional<int> onlineCount = 5;
    bool offline = true;

    QStringList calls;
    // Each CreateNewUser call appends its record here whatever created answers, so a test can
    // check the fields that were sent.
    std::vector<NewUserRecord> newUsers;
    int objects = 0; ///< service objects created by the factory

    AccountServiceFactory factory();
};

/** @short Forwards to FakeAccounts; one object per user action, like the real service. */
class FakeAccountService : public AccountService {
public:
    explicit FakeAccountService(FakeAccounts& accounts)
        : m_accounts(accounts) {}

    std::optional<bool> isUserExistsByName(const QString& userName) override {
        m_accounts.calls << QStringLiteral("IsUserExistsByName(%1)").arg(userName);
        const auto found = m_accounts.names.find(userName);
        // Listed names take priority, and their value may itself be an empty optional.
        return found == m_accounts.names.end() ? m_accounts.unknownName : found->second;
    }
    std::optional<QString> getUserByUserName(const QString& userName,
                                             const QString& password) override {
        m_accounts.calls << QStringLiteral("GetUserByUserName(%1,%2)").arg(userName, password);
        return m_accounts.document;
    }
    bool setUserOnline(int userId, const QString& ipAddress) override {
        m_accounts.calls << QStringLiteral("SetUserOnline(%1,%2)").arg(userId).arg(ipAddress);
        return m_accounts.online;
    }
    std::optional<bool> isUserExistsByEmail(const QString& email) override {
        m_accounts.calls << QStringLiteral("IsUserExistsByEmail(%1)").arg(email);
        return m_accounts.emailTaken;
    }
    std::optional<bool> createNewUser(const NewUserRecord& user) override {
        m_accounts.calls << QStringLiteral("CreateNewUser(%1)").arg(user.userName);
        m_accounts.newUsers.push_back(user);
        return m_accounts.created;
    }
    std::optional<int> onlineUserCount() override {
        m_accounts.calls << QStringLiteral("GetUserListOnline");
        return m_accounts.onlineCount;
    }
    bool setUserOffline(int userId) override {
        m_accounts.calls << QStringLiteral("SetUserOffline(%1)").arg(userId);
        return m_accounts.offline;
    }

private:
    FakeAccounts& m_accounts;
};

inline AccountServiceFactory FakeAccounts::factory() {
    // The lambda keeps a pointer to this FakeAccounts, so the struct must outlive the factory and
    // every object it makes.
    return [this] {
        // Counted when an object is created, not when it is used, so a test can tell how many
        // separate service objects a user action needed.
        ++objects;
        return std::make_unique<FakeAccountService>(*this);
    };
}
