/*
 * Implements the service proxy. Each operation packs its arguments in contract order into a list
 * of SoapValue inputs and passes them, with its operation code, to invoke. invoke calls the owned
 * SoapClient and copies the results into the caller's output pointers. All calls, header edits,
 * the client error and the fault go through that one client. Output pointers are checked before
 * any request is made, and nothing is written to them unless the status is non-negative.
 */
#include "service/LumoraServices.h"

#include "platform/BuildConfig.h"
#include "service/SoapClient.h"

#include <initializer_list>

namespace {

// This is a function so that the fold in invoke can apply it to each output pointer, whatever its
// type.
bool isNull(const void* pointer) {
    return pointer == nullptr;
}

// Each store overload reads the variant as the type of its pointer; std::get throws
// std::bad_variant_access if the variant holds another alternative.
void store(bool* out, const SoapOutput& output) {
    *out = std::get<bool>(output.value);
}

void store(int* out, const SoapOutput& output) {
    *out = std::get<int>(output.value);
}

// Only this overload checks present before reading the variant.
void store(QString* out, const SoapOutput& output) {
    // An absent or nil string output leaves a null string.
    *out = output.present ? std::get<QString>(output.value) : QString();
}

// Checks the output pointers, makes the call and, only on success, fills the outputs in
// contract order.
template <typename... Out>
int32_t invoke(SoapClient& client, LumoraOperation operation,
               std::initializer_list<SoapValue> inputs, Out*... outputs) {
    // The fold over || stops at the first null pointer. Any null output returns InvalidPointer
    // before the client is called and before any output is written.
    if ((isNull(outputs) || ...))
        return SoapStatus::InvalidPointer;
    // The span views the initializer list's array, which lives until invoke returns.
    const int32_t status = client.call(operation, std::span(inputs.begin(), inputs.size()));
    // On failure the outputs keep whatever the caller had put in them.
    if (status < 0)
        return status;
    // The comma fold runs left to right, so the first pointer takes outputs()[0] and the second
    // outputs()[1]. For GetUserListOnline, the list string lands in the QString and the count in
    // totalCount. This relies on the client's outputs matching the order of the pointers.
    size_t i = 0;
    (store(outputs, client.outputs()[i++]), ...);
    return status;
}

} // namespace

using Op = LumoraOperation;

LumoraServices::LumoraServices(const QString& serviceUrl)
    : m_client(std::make_unique<SoapClient>(serviceUrl)) {}

LumoraServices::LumoraServices()
    : LumoraServices(platform::serviceUrl()) {}

// The destructor is defined here because unique_ptr needs SoapClient complete to delete it, and
// only this file includes its definition.
LumoraServices::~LumoraServices() = default;

// This returns a reference into the client, so edits made through it apply to later calls of that
// operation on this object.
CredentialSoapHeader& LumoraServices::credentialHeader(LumoraOperation operation) {
    return m_client->credentialHeader(operation);
}

// Per the class contract, call this for each operation before invoking it.
void LumoraServices::fillCredentialHeader(LumoraOperation operation) {
    m_client->fillCredentialHeader(operation);
}

SoapClientError LumoraServices::GetClientError() const {
    return m_client->clientError();
}

// The reference points into the owned client, so it is valid only while this object lives.
const SoapFaultInfo& LumoraServices::GetFault() const {
    return m_client->fault();
}

int32_t LumoraServices::IsUserExistsByName(QString userName, bool* IsUserExistsByNameResult) {
    return invoke(*m_client, Op::IsUserExistsByName, {userName}, IsUserExistsByNameResult);
}

int32_t LumoraServices::GetUserByUserName(QString userName, QString password,
                                          QString* GetUserByUserNameResult) {
    // The password goes as the second input, after userName.
    return invoke(*m_client, Op::GetUserByUserName, {userName, password}, GetUserByUserNameResult);
}

int32_t LumoraServices::SetUserOnline(int userID, QString ipAddress, bool* SetUserOnlineResult) {
    return invoke(*m_client, Op::SetUserOnline, {userID, ipAddress}, SetUserOnlineResult);
}

int32_t LumoraServices::SetUserOffline(int userID, bool* SetUserOfflineResult) {
    return invoke(*m_client, Op::SetUserOffline, {userID}, SetUserOfflineResult);
}

int32_t LumoraServices::GetUserListOnline(int pageSize, int pageIndex,
                                          QString* GetUserListOnlineResult, int* totalCount) {
    // There are two outputs, the page as one string and the total count, filled in that order.
    return invoke(*m_client, Op::GetUserListOnline, {pageSize, pageIndex}, GetUserListOnlineResult,
                  totalCount);
}

int32_t LumoraServices::IsUserExistsByEmail(QString userEmail, bool* IsUserExistsByEmailResult) {
    return invoke(*m_client, Op::IsUserExistsByEmail, {userEmail}, IsUserExistsByEmailResult);
}

int32_t LumoraServices::CreateNewUser(QString userName, QString password, QString nickName, int sex,
                                      QString email, QString face, QString name, QString address,
                                      QString phone, QString leader, QString userGuid,
                                      bool* CreateNewUserResult) {
    // Eleven inputs are sent in contract order. Swapping two QString arguments here would still
    // compile but send the wrong fields.
    return invoke(
        *m_client, Op::CreateNewUser,
        {userName, password, nickName, sex, email, face, name, address, phone, leader, userGuid},
        CreateNewUserResult);
}

int32_t LumoraServices::GetForumPostListByColumn(int forumColumnID, int pageSize,
                                                 int currentPageIndex,
                                                 QString* GetForumPostListByColumnResult,
                                                 int* totalCount) {
    return invoke(*m_client, Op::GetForumPostListByColumn,
                  {forumColumnID, pageSize, currentPageIndex}, GetForumPostListByColumnResult,
                  totalCount);
}

int32_t LumoraServices::GetForumPostsByPostUserID(int userID, int pageSize, int pageIndex,
                                                  int GroupID,
                                                  QString* GetForumPostsByPostUserIDResult,
                                                  int* totalCount) {
    // The four by-user list calls share this shape: user, page size, page index and group in, then
    // the page string and total count out.
    return invoke(*m_client, Op::GetForumPostsByPostUserID, {userID, pageSize, pageIndex, GroupID},
                  GetForumPostsByPostUserIDResult, totalCount);
}

int32_t LumoraServices::GetForumPostsByReplyUserID(int userID, int pageSize, int pageIndex,
                                                   int GroupID,
                                                   QString* GetForumPostsByReplyUserIDResult,
                                                   int* totalCount) {
    return invoke(*m_client, Op::GetForumPostsByReplyUserID, {userID, pageSize, pageIndex, GroupID},
                  GetForumPostsByReplyUserIDResult, totalCount);
}

int32_t LumoraServices::GetForumPostsByScoreUserID(int userID, int pageSize, int pageIndex,
                                                   int GroupID,
                                                   QString* GetForumPostsByScoreUserIDResult,
                                                   int* totalCount) {
    return invoke(*m_client, Op::GetForumPostsByScoreUserID, {userID, pageSize, pageIndex, GroupID},
                  GetForumPostsByScoreUserIDResult, totalCount);
}

int32_t LumoraServices::GetPostsByEndingUserID(int userID, int pageSize, int pageIndex, int GroupID,
                                               QString* GetPostsByEndingUserIDResult,
                                               int* totalCount) {
    return invoke(*m_client, Op::GetPostsByEndingUserID, {userID, pageSize, pageIndex, GroupID},
                  GetPostsByEndingUserIDResult, totalCount);
}

int32_t LumoraServices::GetSearchForumPostsByTitle(int forumID, QString keyword, int pageSize,
                                                   int currentPageIndex,
                                                   QString* GetSearchForumPostsByTitleResult,
                                                   int* totalCount) {
    return invoke(*m_client, Op::GetSearchForumPostsByTitle,
                  {forumID, keyword, pageSize, currentPageIndex}, GetSearchForumPostsByTitleResult,
                  totalCount);
}

int32_t LumoraServices::GetSearchForumPostsByAuthor(int forumID, QString keyword, int pageSize,
                                                    int currentPageIndex,
                                                    QString* GetSearchForumPostsByAuthorResult,
                                                    int* totalCount) {
    return invoke(*m_client, Op::GetSearchForumPostsByAuthor,
                  {forumID, keyword, pageSize, currentPageIndex}, GetSearchForumPostsByAuthorResult,
                  totalCount);
}

int32_t LumoraServices::GetSearchForumPostByID(int postID, QString* GetSearchForumPostByIDResult,
                                               int* totalCount) {
    // There is a single input, yet a total count still comes back as the second output.
    return invoke(*m_client, Op::GetSearchForumPostByID, {postID}, GetSearchForumPostByIDResult,
                  totalCount);
}

int32_t LumoraServices::GetForumPostByID(int postID, QString* GetForumPostByIDResult) {
    return invoke(*m_client, Op::GetForumPostByID, {postID}, GetForumPostByIDResult);
}

int32_t LumoraServices::CreatForumPost(int userID, QString TitleText, int forumColumnID,
                                       int forumPostPoint, QString contentText,
                                       bool* CreatForumPostResult, int* forumPostID) {
    // The bool result is filled first and the new post's id second, both only on success.
    return invoke(*m_client, Op::CreatForumPost,
                  {userID, TitleText, forumColumnID, forumPostPoint, contentText},
                  CreatForumPostResult, forumPostID);
}

int32_t LumoraServices::CreatForumReply(int forumPostID, int userID, int forumColumnID,
                                        QString contentText, bool* CreatForumReplyResult,
                                        int* forumReplyID) {
    // This follows the same order: success flag first, then the new reply's id.
    return invoke(*m_client, Op::CreatForumReply, {forumPostID, userID, forumColumnID, contentText},
                  CreatForumReplyResult, forumReplyID);
}

int32_t LumoraServices::GetExpertListOnline(int communityID, QString* GetExpertListOnlineResult) {
    return invoke(*m_client, Op::GetExpertListOnline, {communityID}, GetExpertListOnlineResult);
}

int32_t LumoraServices::GetExpertListOnlineByPostID(int postID,
                                                    QString* GetExpertListOnlineByPostIDResult) {
    return invoke(*m_client, Op::GetExpertListOnlineByPostID, {postID},
                  GetExpertListOnlineByPostIDResult);
}

int32_t LumoraServices::GetReplierListOnlineByPostID(int postID,
                                                     QString* GetReplierListOnlineByPostIDResult) {
    return invoke(*m_client, Op::GetReplierListOnlineByPostID, {postID},
                  GetReplierListOnlineByPostIDResult);
}

int32_t LumoraServices::SendMessage(int from, int to, QString msg, bool* SendMessageResult) {
    // from and to are sent in that order as the first two inputs, before the text.
    return invoke(*m_client, Op::SendMessage, {from, to, msg}, SendMessageResult);
}

int32_t LumoraServices::GetMessage(int userID, QString* GetMessageResult) {
    return invoke(*m_client, Op::GetMessage, {userID}, GetMessageResult);
}

int32_t LumoraServices::GetUserScoresByUserID(int userID, QString* GetUserScoresByUserIDResult) {
    // The scores arrive as one string; this call does not parse it.
    return invoke(*m_client, Op::GetUserScoresByUserID, {userID}, GetUserScoresByUserIDResult);
}
