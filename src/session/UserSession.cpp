/*
 * Keeps the logged-in user's identity, user document and online count, reading them from the User
 * documents the account service returns. Each server step takes a fresh service object from the
 * factory; refresh uses one object for both of its calls.
 */
#include "session/UserSession.h"

#include "service/ResultDocument.h"
#include "session/SessionTexts.h"

namespace {

// Positions of the identity in the User record.
enum UserField {
    // Field indices into the User record, read by readIdentity and refresh.
    FieldUserId = 0,
    FieldUserName = 1,
    FieldPassword = 2,
    FieldNickName = 3,
    FieldPoints = 5,
    FieldCredit = 7,
    FieldRole = 15,
    FieldLevel = 17,
};

QString message(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

UserSession::UserSession(AccountServiceFactory services)
    : m_services(std::move(services)) {}

// On a malformed document returns false before touching anything, so the identity and stored
// document stay as they were.
bool UserSession::readIdentity(const QString& userDocument) {
    const ResultDocument document = readResultDocument(userDocument, DocumentKind::User);
    if (!document.loaded)
        return false;
    // A document without a User record leaves every member empty, like missing children.
    const DocumentRecord record =
        document.records.empty() ? DocumentRecord{} : document.records.front();
    m_identity.userId = record.number(FieldUserId);
    m_identity.role = record.number(FieldRole);
    m_identity.userName = record.text(FieldUserName);
    m_identity.password = record.text(FieldPassword);
    m_identity.nickName = record.text(FieldNickName);
    m_identity.credit = record.number(FieldCredit);
    m_identity.points = record.number(FieldPoints);
    m_identity.level = record.number(FieldLevel);
    m_userDocument = userDocument;
    return true;
}

// A failure also clears a count fetched earlier, since nullopt is stored.
QString UserSession::fetchOnlineCount() {
    m_onlineCount = m_services()->onlineUserCount();
    return m_onlineCount ? QString() : message(sessiontext::kServerNoResponse);
}

QString UserSession::refresh() {
    const std::unique_ptr<AccountService> service = m_services();
    const std::optional<QString> userDocument =
        service->getUserByUserName(m_identity.userName, m_identity.password);
    // The count is asked only when the document came; either failure returns the no-response
    // message and leaves identity, document and count unchanged.
    const std::optional<int> total = userDocument ? service->onlineUserCount() : std::nullopt;
    if (!total)
        return message(sessiontext::kServerNoResponse);
    const ResultDocument document = readResultDocument(*userDocument, DocumentKind::User);
    if (!document.loaded)
        return message(kDocumentLoadFailed);
    // Without a User record there is nothing to take over; the panes keep their values.
    if (!document.records.empty()) {
        m_identity.credit = document.records.front().number(FieldCredit);
        m_identity.points = document.records.front().number(FieldPoints);
        m_userDocument = *userDocument;
    }
    // Credit and points change only with a record, but the count is taken whenever the document
    // loaded.
    m_onlineCount = total;
    return QString();
}

void UserSession::goOffline() {
    if (m_offline)
        return;
    // Set before the call, so a failed call is not repeated by a later goOffline.
    m_offline = true;
    m_services()->setUserOffline(m_identity.userId);
}
