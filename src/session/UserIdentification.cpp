/*
 * Identifies the user at start-up in steps on one service object, stopping at the first failure:
 * no answer to the name check, an unknown name, no user document, a document without a readable
 * ID, or a failed online mark each yields its message with ok false.
 */
#include "session/UserIdentification.h"

#include "service/ResultDocument.h"
#include "session/SessionTexts.h"

namespace {

Identification failure(const char* message) {
    Identification result;
    result.message = QString::fromUtf8(message);
    return result;
}

} // namespace

Identification identifyUser(AccountService& service, const QString& userName,
                            const QString& password, const std::function<QString()>& localAddress) {
    const std::optional<bool> exists = service.isUserExistsByName(userName);
    if (!exists)
        return failure(sessiontext::kServerNoResponse);
    if (!*exists)
        return failure(sessiontext::kStartupUserNameWrong);

    std::optional<QString> document = service.getUserByUserName(userName, password);
    if (!document)
        return failure(sessiontext::kNetworkFailure);

    // A document without a PKID cannot name the user: refused like a malformed one.
    const std::optional<int> userId = readUserId(*document);
    if (!userId)
        return failure(kDocumentLoadFailed);

    // localAddress is asked only here, after the ID is known, so earlier failures never query it.
    if (!service.setUserOnline(*userId, localAddress()))
        return failure(sessiontext::kNetworkFailure);

    Identification result;
    result.ok = true;
    result.userDocument = std::move(*document);
    result.userId = *userId;
    return result;
}
