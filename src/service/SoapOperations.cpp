#include "service/SoapOperations.h"

#include <array>

namespace {

constexpr SoapType I = SoapType::Int;
constexpr SoapType B = SoapType::Boolean;
constexpr SoapType S = SoapType::String;

constexpr SoapParam kUserNameIn[] = {{"userName", S}};
constexpr SoapParam kIsUserExistsByNameOut[] = {{"IsUserExistsByNameResult", B}};
constexpr SoapParam kGetUserByUserNameIn[] = {{"userName", S}, {"password", S}};
constexpr SoapParam kGetUserByUserNameOut[] = {{"GetUserByUserNameResult", S}};
constexpr SoapParam kSetUserOnlineIn[] = {{"userID", I}, {"ipAddress", S}};
constexpr SoapParam kSetUserOnlineOut[] = {{"SetUserOnlineResult", B}};
constexpr SoapParam kUserIdIn[] = {{"userID", I}};
constexpr SoapParam kSetUserOfflineOut[] = {{"SetUserOfflineResult", B}};
constexpr SoapParam kGetUserListOnlineIn[] = {{"pageSize", I}, {"pageIndex", I}};
constexpr SoapParam kGetUserListOnlineOut[] = {{"GetUserListOnlineResult", S}, {"totalCount", I}};
constexpr SoapParam kIsUserExistsByEmailIn[] = {{"userEmail", S}};
constexpr SoapParam kIsUserExistsByEmailOut[] = {{"IsUserExistsByEmailResult", B}};
constexpr SoapParam kCreateNewUserIn[] = {
    {"userName", S}, {"password", S}, {"nickName", S}, {"sex", I},    {"email", S},   {"face", S},
    {"name", S},     {"address", S},  {"phone", S},    {"leader", S}, {"userGuid", S}};
constexpr SoapParam kCreateNewUserOut[] = {{"CreateNewUserResult", B}};
constexpr SoapParam kGetForumPostListByColumnIn[] = {
    {"forumColumnID", I}, {"pageSize", I}, {"currentPageIndex", I}};
constexpr SoapParam kGetForumPostListByColumnOut[] = {{"GetForumPostListByColumnResult", S},
                                                      {"totalCount", I}};
constexpr SoapParam kUserPageIn[] = {
    {"userID", I}, {"pageSize", I}, {"pageIndex", I}, {"GroupID", I}};
constexpr SoapParam kGetForumPostsByPostUserIDOut[] = {{"GetForumPostsByPostUserIDResult", S},
                                                       {"totalCount", I}};
constexpr SoapParam kGetForumPostsByReplyUserIDOut[] = {{"GetForumPostsByReplyUserIDResult", S},
                                                        {"totalCount", I}};
constexpr SoapParam kGetForumPostsByScoreUserIDOut[] = {{"GetForumPostsByScoreUserIDResult", S},
                                                        {"totalCount", I}};
constexpr SoapParam kGetPostsByEndingUserIDOut[] = {{"GetPostsByEndingUserIDResult", S},
                                                    {"totalCount", I}};
constexpr SoapParam kSearchIn[] = {
    {"forumID", I}, {"keyword", S}, {"pageSize", I}, {"currentPageIndex", I}};
constexpr SoapParam kGetSearchForumPostsByTitleOut[] = {{"GetSearchForumPostsByTitleResult", S},
                                                        {"totalCount", I}};
constexpr SoapParam kGetSearchForumPostsByAuthorOut[] = {{"GetSearchForumPostsByAuthorResult", S},
                                                         {"totalCount", I}};
constexpr SoapParam kPostIdIn[] = {{"postID", I}};
constexpr SoapParam kGetSearchForumPostByIDOut[] = {{"GetSearchForumPostByIDResult", S},
                                                    {"totalCount", I}};
constexpr SoapParam kGetForumPostByIDOut[] = {{"GetForumPostByIDResult", S}};
constexpr SoapParam kCreatForumPostIn[] = {{"userID", I},
                                           {"TitleText", S},
                                           {"forumColumnID", I},
                                           {"forumPostPoint", I},
                                           {"contentText", S}};
constexpr SoapParam kCreatForumPostOut[] = {{"CreatForumPostResult", B}, {"forumPostID", I}};
constexpr SoapParam kCreatForumReplyIn[] = {
    {"forumPostID", I}, {"userID", I}, {"forumColumnID", I}, {"contentText", S}};
constexpr SoapParam kCreatForumReplyOut[] = {{"CreatForumReplyResult", B}, {"forumReplyID", I}};
constexpr SoapParam kCommunityIdIn[] = {{"communityID", I}};
constexpr SoapParam kGetExpertListOnlineOut[] = {{"GetExpertListOnlineResult", S}};
constexpr SoapParam kGetExpertListOnlineByPostIDOut[] = {{"GetExpertListOnlineByPostIDResult", S}};
constexpr SoapParam kGetReplierListOnlineByPostIDOut[] = {
    {"GetReplierListOnlineByPostIDResult", S}};
constexpr SoapParam kSendMessageIn[] = {{"from", I}, {"to", I}, {"msg", S}};
constexpr SoapParam kSendMessageOut[] = {{"SendMessageResult", B}};
constexpr SoapParam kGetMessageOut[] = {{"GetMessageResult", S}};
constexpr SoapParam kGetUserScoresByUserIDOut[] = {{"GetUserScoresByUserIDResult", S}};

using Op = LumoraOperation;

// Listed in the order of LumoraOperation so that an operation's entry is found by index.
constexpr std::array<SoapOperation, kLumoraOperationCount> kOperations = {{
    {Op::IsUserExistsByName, "IsUserExistsByName", kUserNameIn, kIsUserExistsByNameOut},
    {Op::GetUserByUserName, "GetUserByUserName", kGetUserByUserNameIn, kGetUserByUserNameOut},
    {Op::SetUserOnline, "SetUserOnline", kSetUserOnlineIn, kSetUserOnlineOut},
    {Op::SetUserOffline, "SetUserOffline", kUserIdIn, kSetUserOfflineOut},
    {Op::GetUserListOnline, "GetUserListOnline", kGetUserListOnlineIn, kGetUserListOnlineOut},
    {Op::IsUserExistsByEmail, "IsUserExistsByEmail", kIsUserExistsByEmailIn,
     kIsUserExistsByEmailOut},
    {Op::CreateNewUser, "CreateNewUser", kCreateNewUserIn, kCreateNewUserOut},
    {Op::GetForumPostListByColumn, "GetForumPostListByColumn", kGetForumPostListByColumnIn,
     kGetForumPostListByColumnOut},
    {Op::GetForumPostsByPostUserID, "GetForumPostsByPostUserID", kUserPageIn,
     kGetForumPostsByPostUserIDOut},
    {Op::GetForumPostsByReplyUserID, "GetForumPostsByReplyUserID", kUserPageIn,
     kGetForumPostsByReplyUserIDOut},
    {Op::GetForumPostsByScoreUserID, "GetForumPostsByScoreUserID", kUserPageIn,
     kGetForumPostsByScoreUserIDOut},
    {Op::GetPostsByEndingUserID, "GetPostsByEndingUserID", kUserPageIn, kGetPostsByEndingUserIDOut},
    {Op::GetSearchForumPostsByTitle, "GetSearchForumPostsByTitle", kSearchIn,
     kGetSearchForumPostsByTitleOut},
    {Op::GetSearchForumPostsByAuthor, "GetSearchForumPostsByAuthor", kSearchIn,
     kGetSearchForumPostsByAuthorOut},
    {Op::GetSearchForumPostByID, "GetSearchForumPostByID", kPostIdIn, kGetSearchForumPostByIDOut},
    {Op::GetForumPostByID, "GetForumPostByID", kPostIdIn, kGetForumPostByIDOut},
    {Op::CreatForumPost, "CreatForumPost", kCreatForumPostIn, kCreatForumPostOut},
    {Op::CreatForumReply, "CreatForumReply", kCreatForumReplyIn, kCreatForumReplyOut},
    {Op::GetExpertListOnline, "GetExpertListOnline", kCommunityIdIn, kGetExpertListOnlineOut},
    {Op::GetExpertListOnlineByPostID, "GetExpertListOnlineByPostID", kPostIdIn,
     kGetExpertListOnlineByPostIDOut},
    {Op::GetReplierListOnlineByPostID, "GetReplierListOnlineByPostID", kPostIdIn,
     kGetReplierListOnlineByPostIDOut},
    {Op::SendMessage, "SendMessage", kSendMessageIn, kSendMessageOut},
    {Op::GetMessage, "GetMessage", kUserIdIn, kGetMessageOut},
    {Op::GetUserScoresByUserID, "GetUserScoresByUserID", kUserIdIn, kGetUserScoresByUserIDOut},
}};

constexpr bool tableFollowsEnumOrder() {
    for (size_t i = 0; i < kOperations.size(); ++i) {
        if (size_t(kOperations[i].id) != i)
            return false;
    }
    return true;
}
static_assert(tableFollowsEnumOrder());

} // namespace

const SoapOperation& soapOperation(LumoraOperation operation) {
    return kOperations[size_t(operation)];
}

std::span<const SoapOperation> soapOperations() {
    return kOperations;
}

std::optional<LumoraOperation> findSoapOperation(QStringView name) {
    for (const SoapOperation& operation : kOperations) {
        if (name == QLatin1StringView(operation.name))
            return operation.id;
    }
    return std::nullopt;
}

const char* soapTypeName(SoapType type) {
    switch (type) {
    case SoapType::Int:
        return "int";
    case SoapType::Boolean:
        return "boolean";
    case SoapType::String:
        return "string";
    }
    return "";
}
