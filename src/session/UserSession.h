#pragma once

#include "session/AccountService.h"
#include "session/LoginIdentity.h"

#include <QString>

#include <optional>

/** @short The logged-in user's side of the main frame, without widgets.
 *
 * Reads the identity from the user document, asks for the online count, refreshes credit and
 * points, and marks the user offline once. Every step that fails answers the message the
 * frame shows; a null message means it went well.
 */
class UserSession {
public:
    explicit UserSession(AccountServiceFactory services);

    /// Takes the identity from the user document of the login; false when the document is
    /// not well-formed (the frame then shows kDocumentLoadFailed and is not created).
    bool readIdentity(const QString& userDocument);
    /// Asks for the number of users online; the message of a failure, else null.
    QString fetchOnlineCount();
    /// Asks the server again for credit, points and the online count.
    QString refresh();
    /// Marks the user offline; only the first call of a session reaches the server, and its
    /// outcome is not consulted (the window closes whatever the server says).
    void goOffline();

    const LoginIdentity& identity() const { return m_identity; }
    /// The user document read last: the login's, then that of each successful refresh.
    const QString& userDocument() const { return m_userDocument; }
    /// Unknown until a count was fetched.
    std::optional<int> onlineCount() const { return m_onlineCount; }
    bool offline() const { return m_offline; }

private:
    AccountServiceFactory m_services;
    LoginIdentity m_identity;
    QString m_userDocument;
    std::optional<int> m_onlineCount;
    bool m_offline = false;
};
