#pragma once

#include "app/AccountService.h"
#include "service/LumoraServices.h"

/** @short The account calls over one fresh service proxy (the service URL of the build). */
class LumoraAccountService : public AccountService {
public:
    LumoraAccountService() = default;

    std::optional<bool> isUserExistsByName(const QString& userName) override;
    std::optional<QString> getUserByUserName(const QString& userName,
                                             const QString& password) override;
    bool setUserOnline(int userId, const QString& ipAddress) override;
    std::optional<bool> isUserExistsByEmail(const QString& email) override;
    std::optional<bool> createNewUser(const NewUserRecord& user) override;

private:
    LumoraServices m_services;
};

/// The factory of the real service objects.
AccountServiceFactory lumoraAccountServiceFactory();
