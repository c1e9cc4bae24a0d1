#pragma once

#include "service/LumoraServices.h"
#include "session/AccountService.h"

/** @short The account calls over one fresh service proxy (the service URL of the build),
 *  each run off the GUI thread. */
class LumoraAccountService : public AccountService {
public:
    LumoraAccountService() = default;

    std::optional<bool> isUserExistsByName(const QString& userName) override;
    std::optional<QString> getUserByUserName(const QString& userName,
                                             const QString& password) override;
    bool setUserOnline(int userId, const QString& ipAddress) override;
    std::optional<bool> isUserExistsByEmail(const QString& email) override;
    std::optional<bool> createNewUser(const NewUserRecord& user) override;
    std::optional<int> onlineUserCount() override;
    bool setUserOffline(int userId) override;

    /// The online count is asked for with this page.
    static constexpr int kOnlinePageSize = 20;
    static constexpr int kOnlinePageIndex = 1;

private:
    LumoraServices m_services;
};

/// The factory of the real service objects.
AccountServiceFactory lumoraAccountServiceFactory();
