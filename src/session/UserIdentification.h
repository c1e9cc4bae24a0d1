#pragma once

#include "session/AccountService.h"

#include <QString>

#include <functional>

/// The outcome of identifying the logged-in user at start-up.
struct Identification {
    bool ok = false;
    QString message; ///< the start-up message when not ok
    QString userDocument;
    int userId = 0;
};

/** @short Start-up's server steps: the user exists, his document, his ID, mark him online.
 *
 * All calls go through the one service object of this user action. The first failure
 * ends the sequence with its message.
 */
Identification identifyUser(AccountService& service, const QString& userName,
                            const QString& password, const std::function<QString()>& localAddress);
