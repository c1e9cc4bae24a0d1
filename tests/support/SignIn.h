#pragma once

#include "platform/LocalAddress.h"
#include "session/LumoraAccountService.h"
#include "session/UserIdentification.h"

/// Signs the user in on the service at KESTRIX_SERVICE_URL as start-up does (the user
/// exists, his document, online from this address) and gives his user document; empty when
/// a step failed. The server accepts calls for the user only after this.
inline QString signIn(const QString& userName, const QString& password) {
    LumoraAccountService accounts;
    const Identification identity =
        identifyUser(accounts, userName, password, &platform::localIpv4Address);
    return identity.ok ? identity.userDocument : QString();
}
