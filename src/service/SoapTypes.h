#pragma once

#include <QString>

#include <cstdint>

/// Call statuses: callers test only the sign.
namespace SoapStatus {
inline constexpr int32_t Ok = 0;
inline constexpr int32_t InvalidPointer = int32_t(0x80004003);
inline constexpr int32_t OutOfMemory = int32_t(0x8007000E);
inline constexpr int32_t Fail = int32_t(0x80004005);
} // namespace SoapStatus

/// Why the last call failed, kept beside the status.
enum class SoapClientError {
    Success = 0,
    InitializeError = 1,
    OutOfMemory = 2,
    GenerateError = 3,
    SendError = 5,
    ServerError = 6,
    SoapFault = 7,
    ParseFaultError = 8,
    ReadError = 9,
    ParseError = 10,
};

/// The SOAP 1.1 fault of a status-500 answer.
struct SoapFaultInfo {
    enum Code { None = 0, VersionMismatch = 100, MustUnderstand = 200, Client = 300, Server = 400 };
    int code = None;
    QString codeText;
    QString faultString;
    QString faultActor;
    QString detail;
};

/// The credential header sent with every request; unset members are sent as nil elements.
struct CredentialSoapHeader {
    QString Username;
    QString Password;
};

/// The operations the client calls, in the order of the service contract.
enum class LumoraOperation {
    IsUserExistsByName,
    GetUserByUserName,
    SetUserOnline,
    SetUserOffline,
    GetUserListOnline,
    IsUserExistsByEmail,
    CreateNewUser,
    GetForumPostListByColumn,
    GetForumPostsByPostUserID,
    GetForumPostsByReplyUserID,
    GetForumPostsByScoreUserID,
    GetPostsByEndingUserID,
    GetSearchForumPostsByTitle,
    GetSearchForumPostsByAuthor,
    GetSearchForumPostByID,
    GetForumPostByID,
    CreatForumPost,
    CreatForumReply,
    GetExpertListOnline,
    GetExpertListOnlineByPostID,
    GetReplierListOnlineByPostID,
    SendMessage,
    GetMessage,
    GetUserScoresByUserID,
};
inline constexpr int kLumoraOperationCount = int(LumoraOperation::GetUserScoresByUserID) + 1;
