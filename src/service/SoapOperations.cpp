/*
 * Holds the service contract as constant tables: each operation's wire name and the ordered name
 * and type lists of its inputs and outputs. The request writer pairs the caller's values with the
 * inputs by position and writes them in table order. The response reader matches output elements
 * by name but stores each value at its table index. A compile-time check ties each row to its enum
 * value, so lookup by enum is plain indexing. findSoapOperation maps a name back to its enum.
 */
#include "service/SoapOperations.h"

#include <array>

namespace {

// One-letter aliases that keep the parameter lists short.
constexpr SoapType I = SoapType::Int;
constexpr SoapType B = SoapType::Boolean;
constexpr SoapType S = SoapType::String;

// The caller's input span for IsUserExistsByName must hold exactly one QString, because the writer
// rejects a wrong count or a wrong variant alternative.
constexpr MapEntry kUserNameIn[] = {{"userName", S}};
constexpr MapEntry kIsUserExistsByNameOut[] = {{"IsUserExistsByNameResult", B}};
// Paired by position: userName must be the caller's first value and password the second.
constexpr MapEntry kGetUserByUserNameIn[] = {{"userName", S}, {"password", S}};
constexpr MapEntry kGetUserByUserNameOut[] = {{"GetUserByUserNameResult", S}};
// userID must be held as int and ipAddress as QString; a SoapValue holding another alternative
// makes the request fail to generate.
constexpr MapEntry kSetUserOnlineIn[] = {{"userID", I}, {"ipAddress", S}};
constexpr MapEntry kSetUserOnlineOut[] = {{"SetUserOnlineResult", B}};
// Shared by SetUserOffline, GetMessage and GetUserScoresByUserID.
constexpr MapEntry kUserIdIn[] = {{"userID", I}};
constexpr MapEntry kSetUserOfflineOut[] = {{"SetUserOfflineResult", B}};
constexpr MapEntry kGetUserListOnlineIn[] = {{"pageSize", I}, {"pageIndex", I}};
// Output 0 is the string result and output 1 is totalCount. Being an int, totalCount must appear
// in the response, while the string may be absent or nil.
constexpr MapEntry kGetUserListOnlineOut[] = {{"GetUserListOnlineResult", S}, {"totalCount", I}};
constexpr MapEntry kIsUserExistsByEmailIn[] = {{"userEmail", S}};
constexpr MapEntry kIsUserExistsByEmailOut[] = {{"IsUserExistsByEmailResult", B}};
// Eleven inputs in this exact order; sex is the only int and all the others are strings.
constexpr MapEntry kCreateNewUserIn[] = {
    {"userName", S}, {"password", S}, {"nickName", S}, {"sex", I},    {"email", S},   {"face", S},
    {"name", S},     {"address", S},  {"phone", S},    {"leader", S}, {"userGuid", S}};
constexpr MapEntry kCreateNewUserOut[] = {{"CreateNewUserResult", B}};
// Three ints: the column, then the page size, then the page index.
constexpr MapEntry kGetForumPostListByColumnIn[] = {
    {"forumColumnID", I}, {"pageSize", I}, {"currentPageIndex", I}};
constexpr MapEntry kGetForumPostListByColumnOut[] = {{"GetForumPostListByColumnResult", S},
                                                     {"totalCount", I}};
// Shared by the four listings keyed by a user.
constexpr MapEntry kUserPageIn[] = {
    {"userID", I}, {"pageSize", I}, {"pageIndex", I}, {"GroupID", I}};
constexpr MapEntry kGetForumPostsByPostUserIDOut[] = {{"GetForumPostsByPostUserIDResult", S},
                                                      {"totalCount", I}};
constexpr MapEntry kGetForumPostsByReplyUserIDOut[] = {{"GetForumPostsByReplyUserIDResult", S},
                                                       {"totalCount", I}};
constexpr MapEntry kGetForumPostsByScoreUserIDOut[] = {{"GetForumPostsByScoreUserIDResult", S},
                                                       {"totalCount", I}};
constexpr MapEntry kGetPostsByEndingUserIDOut[] = {{"GetPostsByEndingUserIDResult", S},
                                                   {"totalCount", I}};
// Shared by the title and author searches; keyword is the only string.
constexpr MapEntry kSearchIn[] = {
    {"forumID", I}, {"keyword", S}, {"pageSize", I}, {"currentPageIndex", I}};
constexpr MapEntry kGetSearchForumPostsByTitleOut[] = {{"GetSearchForumPostsByTitleResult", S},
                                                       {"totalCount", I}};
constexpr MapEntry kGetSearchForumPostsByAuthorOut[] = {{"GetSearchForumPostsByAuthorResult", S},
                                                        {"totalCount", I}};
// Shared by the four operations keyed by a single post.
constexpr MapEntry kPostIdIn[] = {{"postID", I}};
constexpr MapEntry kGetSearchForumPostByIDOut[] = {{"GetSearchForumPostByIDResult", S},
                                                   {"totalCount", I}};
constexpr MapEntry kGetForumPostByIDOut[] = {{"GetForumPostByIDResult", S}};
constexpr MapEntry kCreatForumPostIn[] = {{"userID", I},
                                          {"TitleText", S},
                                          {"forumColumnID", I},
                                          {"forumPostPoint", I},
                                          {"contentText", S}};
// Both outputs, the boolean result and the new forumPostID, are non-string and so must appear in
// the response.
constexpr MapEntry kCreatForumPostOut[] = {{"CreatForumPostResult", B}, {"forumPostID", I}};
constexpr MapEntry kCreatForumReplyIn[] = {
    {"forumPostID", I}, {"userID", I}, {"forumColumnID", I}, {"contentText", S}};
// As for posts: the boolean result and forumReplyID are both required in the response.
constexpr MapEntry kCreatForumReplyOut[] = {{"CreatForumReplyResult", B}, {"forumReplyID", I}};
// Used only by GetExpertListOnline.
constexpr MapEntry kCommunityIdIn[] = {{"communityID", I}};
constexpr MapEntry kGetExpertListOnlineOut[] = {{"GetExpertListOnlineResult", S}};
constexpr MapEntry kGetExpertListOnlineByPostIDOut[] = {{"GetExpertListOnlineByPostIDResult", S}};
constexpr MapEntry kGetReplierListOnlineByPostIDOut[] = {{"GetReplierListOnlineByPostIDResult", S}};
// from and to are ints and msg is a string, sent in that order.
constexpr MapEntry kSendMessageIn[] = {{"from", I}, {"to", I}, {"msg", S}};
constexpr MapEntry kSendMessageOut[] = {{"SendMessageResult", B}};
constexpr MapEntry kGetMessageOut[] = {{"GetMessageResult", S}};
constexpr MapEntry kGetUserScoresByUserIDOut[] = {{"GetUserScoresByUserIDResult", S}};

using Op = LumoraOperation;

// Listed in the order of LumoraOperation so that an operation's entry is found by index.
constexpr std::array<OperationMap, kLumoraOperationCount> kOperations = {{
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

// Evaluated at compile time by the static_assert below. A row out of enum order, e.g.
// SetUserOffline listed second, breaks the build instead of letting soapOperation return the wrong
// row.
constexpr bool tableFollowsEnumOrder() {
    for (size_t i = 0; i < kOperations.size(); ++i) {
        if (size_t(kOperations[i].id) != i)
            return false;
    }
    return true;
}
static_assert(tableFollowsEnumOrder());

} // namespace

// No range check: only enum values below kLumoraOperationCount index a row.
const OperationMap& soapOperation(LumoraOperation operation) {
    return kOperations[size_t(operation)];
}

std::span<const OperationMap> soapOperations() {
    return kOperations;
}

// A linear scan with an exact, case-sensitive comparison of the UTF-16 name against each Latin-1
// table name, so "setuseronline" finds nothing.
std::optional<LumoraOperation> findSoapOperation(QStringView name) {
    for (const OperationMap& operation : kOperations) {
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
    // Reached only by a value outside the three enumerators.
    return "";
}
