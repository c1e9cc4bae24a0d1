/*
 * Carries out the account requests of AccountService against the service proxy: each method fills
 * the proxy's credential header for its own operation, then makes the blocking proxy call inside
 * ServiceCall::run, which moves it to a worker thread when called on the GUI thread. A negative
 * proxy status becomes nullopt, or false for the online and offline setters, so callers can tell a
 * call that failed from a server that answered no. The lambdas capture by reference, which holds
 * because runBlocking joins its worker before it returns.
 */
#include "session/LumoraAccountService.h"

#include "session/ServiceCall.h"

std::optional<bool> LumoraAccountService::isUserExistsByName(const QString& userName) {
    return ServiceCall::run([&]() -> std::optional<bool> {
        m_services.fillCredentialHeader(LumoraOperation::IsUserExistsByName);
        bool exists = false;
        if (m_services.IsUserExistsByName(userName, &exists) < 0)
            return std::nullopt;
        return exists;
    });
}

std::optional<QString> LumoraAccountService::getUserByUserName(const QString& userName,
                                                               const QString& password) {
    return ServiceCall::run([&]() -> std::optional<QString> {
        m_services.fillCredentialHeader(LumoraOperation::GetUserByUserName);
        QString document;
        if (m_services.GetUserByUserName(userName, password, &document) < 0)
            return std::nullopt;
        return document;
    });
}

// Only the call's status counts: true for a non-negative status, whatever the server puts in
// answer.
bool LumoraAccountService::setUserOnline(int userId, const QString& ipAddress) {
    return ServiceCall::run([&] {
        m_services.fillCredentialHeader(LumoraOperation::SetUserOnline);
        bool answer = false;
        return m_services.SetUserOnline(userId, ipAddress, &answer) >= 0;
    });
}

std::optional<bool> LumoraAccountService::isUserExistsByEmail(const QString& email) {
    return ServiceCall::run([&]() -> std::optional<bool> {
        m_services.fillCredentialHeader(LumoraOperation::IsUserExistsByEmail);
        bool exists = false;
        if (m_services.IsUserExistsByEmail(email, &exists) < 0)
            return std::nullopt;
        return exists;
    });
}

std::optional<bool> LumoraAccountService::createNewUser(const NewUserRecord& user) {
    return ServiceCall::run([&]() -> std::optional<bool> {
        m_services.fillCredentialHeader(LumoraOperation::CreateNewUser);
        bool created = false;
        if (m_services.CreateNewUser(user.userName, user.password, user.nickName, user.sex,
                                     user.email, user.face, user.name, user.address, user.phone,
                                     user.leader, user.userGuid, &created) < 0)
            return std::nullopt;
        return created;
    });
}

// Asks for page kOnlinePageIndex of kOnlinePageSize users (page 1 of 20) and keeps only the total;
// the list text of that page is dropped.
std::optional<int> LumoraAccountService::onlineUserCount() {
    return ServiceCall::run([&]() -> std::optional<int> {
        m_services.fillCredentialHeader(LumoraOperation::GetUserListOnline);
        QString list;
        int total = 0;
        if (m_services.GetUserListOnline(kOnlinePageSize, kOnlinePageIndex, &list, &total) < 0)
            return std::nullopt;
        return total;
    });
}

bool LumoraAccountService::setUserOffline(int userId) {
    return ServiceCall::run([&] {
        m_services.fillCredentialHeader(LumoraOperation::SetUserOffline);
        bool answer = false;
        return m_services.SetUserOffline(userId, &answer) >= 0;
    });
}

// Each call of the returned factory builds a new service object with its own proxy.
AccountServiceFactory lumoraAccountServiceFactory() {
    return [] { return std::make_unique<LumoraAccountService>(); };
}
