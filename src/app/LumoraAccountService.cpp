/*
 * Each method fills the credential header for its operation, makes the call, and treats a negative
 * return as failure. Queries return an empty optional on failure and the out value otherwise,
 * while setUserOnline reports only whether the call succeeded.
 */
#include "app/LumoraAccountService.h"

std::optional<bool> LumoraAccountService::isUserExistsByName(const QString& userName) {
    m_services.fillCredentialHeader(LumoraOperation::IsUserExistsByName);
    bool exists = false;
    if (m_services.IsUserExistsByName(userName, &exists) < 0)
        return std::nullopt;
    return exists;
}

std::optional<QString> LumoraAccountService::getUserByUserName(const QString& userName,
                                                               const QString& password) {
    m_services.fillCredentialHeader(LumoraOperation::GetUserByUserName);
    QString document;
    // On success, the document filled in by the call is returned as it is.
    if (m_services.GetUserByUserName(userName, password, &document) < 0)
        return std::nullopt;
    return document;
}

bool LumoraAccountService::setUserOnline(int userId, const QString& ipAddress) {
    m_services.fillCredentialHeader(LumoraOperation::SetUserOnline);
    bool answer = false;
    // The answer written into answer is not looked at; only the call status counts.
    return m_services.SetUserOnline(userId, ipAddress, &answer) >= 0;
}

std::optional<bool> LumoraAccountService::isUserExistsByEmail(const QString& email) {
    m_services.fillCredentialHeader(LumoraOperation::IsUserExistsByEmail);
    bool exists = false;
    if (m_services.IsUserExistsByEmail(email, &exists) < 0)
        return std::nullopt;
    return exists;
}

std::optional<bool> LumoraAccountService::createNewUser(const NewUserRecord& user) {
    m_services.fillCredentialHeader(LumoraOperation::CreateNewUser);
    bool created = false;
    if (m_services.CreateNewUser(user.userName, user.password, user.nickName, user.sex, user.email,
                                 user.face, user.name, user.address, user.phone, user.leader,
                                 user.userGuid, &created) < 0)
        return std::nullopt;
    return created;
}

AccountServiceFactory lumoraAccountServiceFactory() {
    // Each call of the factory creates a new service object.
    return [] { return std::make_unique<LumoraAccountService>(); };
}
