#pragma once

#include "service/SoapTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class SoapClient;

/** @short The service proxy: every operation of the forum service as one synchronous call.
 *
 * One object serves one user action: create it, fill the credential header of each
 * operation about to be called (fillCredentialHeader), call, destroy. Calls on one object
 * share its connection. Each call returns a status (negative on failure, see SoapStatus);
 * outputs are written only on success, and a null output pointer fails at once.
 */
class LumoraServices {
public:
    /// @param serviceUrl scheme, host and port of the service host (platform::serviceUrl()).
    explicit LumoraServices(const QString& serviceUrl);
    LumoraServices();
    ~LumoraServices();
    LumoraServices(const LumoraServices&) = delete;
    LumoraServices& operator=(const LumoraServices&) = delete;

    /// The credential header record sent with one operation.
    CredentialSoapHeader& credentialHeader(LumoraOperation operation);
    /// Fills the header record of one operation with the service's fixed credentials.
    void fillCredentialHeader(LumoraOperation operation);

    int32_t IsUserExistsByName(QString userName, bool* IsUserExistsByNameResult);
    int32_t GetUserByUserName(QString userName, QString password, QString* GetUserByUserNameResult);
    int32_t SetUserOnline(int userID, QString ipAddress, bool* SetUserOnlineResult);
    int32_t SetUserOffline(int userID, bool* SetUserOfflineResult);
    int32_t GetUserListOnline(int pageSize, int pageIndex, QString* GetUserListOnlineResult,
                              int* totalCount);
    int32_t IsUserExistsByEmail(QString userEmail, bool* IsUserExistsByEmailResult);
    int32_t CreateNewUser(QString userName, QString password, QString nickName, int sex,
                          QString email, QString face, QString name, QString address, QString phone,
                          QString leader, QString userGuid, bool* CreateNewUserResult);
    int32_t GetForumPostListByColumn(int forumColumnID, int pageSize, int currentPageIndex,
                                     QString* GetForumPostListByColumnResult, int* totalCount);
    int32_t GetForumPostsByPostUserID(int userID, int pageSize, int pageIndex, int GroupID,
                                      QString* GetForumPostsByPostUserIDResult, int* totalCount);
    int32_t GetForumPostsByReplyUserID(int userID, int pageSize, int pageIndex, int GroupID,
                                       QString* GetForumPostsByReplyUserIDResult, int* totalCount);
    int32_t GetForumPostsByScoreUserID(int userID, int pageSize, int pageIndex, int GroupID,
                                       QString* GetForumPostsByScoreUserIDResult, int* totalCount);
    int32_t GetPostsByEndingUserID(int userID, int pageSize, int pageIndex, int GroupID,
                                   QString* GetPostsByEndingUserIDResult, int* totalCount);
    int32_t GetSearchForumPostsByTitle(int forumID, QString keyword, int pageSize,
                                       int currentPageIndex,
                                       QString* GetSearchForumPostsByTitleResult, int* totalCount);
    int32_t GetSearchForumPostsByAuthor(int forumID, QString keyword, int pageSize,
                                        int currentPageIndex,
                                        QString* GetSearchForumPostsByAuthorResult,
                                        int* totalCount);
    int32_t GetSearchForumPostByID(int postID, QString* GetSearchForumPostByIDResult,
                                   int* totalCount);
    int32_t GetForumPostByID(int postID, QString* GetForumPostByIDResult);
    int32_t CreatForumPost(int userID, QString TitleText, int forumColumnID, int forumPostPoint,
                           QString contentText, bool* CreatForumPostResult, int* forumPostID);
    int32_t CreatForumReply(int forumPostID, int userID, int forumColumnID, QString contentText,
                            bool* CreatForumReplyResult, int* forumReplyID);
    int32_t GetExpertListOnline(int communityID, QString* GetExpertListOnlineResult);
    int32_t GetExpertListOnlineByPostID(int postID, QString* GetExpertListOnlineByPostIDResult);
    int32_t GetReplierListOnlineByPostID(int postID, QString* GetReplierListOnlineByPostIDResult);
    int32_t SendMessage(int from, int to, QString msg, bool* SendMessageResult);
    int32_t GetMessage(int userID, QString* GetMessageResult);
    int32_t GetUserScoresByUserID(int userID, QString* GetUserScoresByUserIDResult);

    /// The client error code of the last call.
    SoapClientError GetClientError() const;
    /// The SOAP fault of the last call (empty unless the last call ended in a fault).
    const SoapFaultInfo& GetFault() const;

private:
    std::unique_ptr<SoapClient> m_client;
};
