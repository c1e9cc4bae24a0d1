/*
 * Holds the SOAP operations of the forum service, each as a named signature with its inputs, its
 * outputs, its documentation and a handler. buildOperations makes the table, and operations()
 * keeps it for the program's life. A call goes through findOperation, which finds the signature by
 * exact name, and then bindArguments, which checks the request's parameters and stores them by
 * position. The handler then reads them through the same position enums its Inputs struct
 * declares. Handlers check paging, columns and, where they act for a user, that the peer address
 * has signed in as him. They then call ForumStore and render what it returns as documents or plain
 * strings.
 */
#include "Operations.h"

#include "Catalogue.h"
#include "Documents.h"
#include "Limits.h"
#include "Passwords.h"
#include "Rules.h"
#include "TextRules.h"

#include <algorithm>
#include <array>

namespace lumora {

namespace {

// The names of the contract, each spelt once.
constexpr char kIsUserExistsByName[] = "IsUserExistsByName";
constexpr char kGetUserByUserName[] = "GetUserByUserName";
constexpr char kSetUserOnline[] = "SetUserOnline";
constexpr char kSetUserOffline[] = "SetUserOffline";
constexpr char kGetUserListOnline[] = "GetUserListOnline";
constexpr char kIsUserExistsByEmail[] = "IsUserExistsByEmail";
constexpr char kCreateNewUser[] = "CreateNewUser";
constexpr char kGetForumPostListByColumn[] = "GetForumPostListByColumn";
constexpr char kGetForumPostsByPostUserID[] = "GetForumPostsByPostUserID";
constexpr char kGetForumPostsByReplyUserID[] = "GetForumPostsByReplyUserID";
constexpr char kGetForumPostsByScoreUserID[] = "GetForumPostsByScoreUserID";
constexpr char kGetPostsByEndingUserID[] = "GetPostsByEndingUserID";
constexpr char kGetSearchForumPostsByTitle[] = "GetSearchForumPostsByTitle";
constexpr char kGetSearchForumPostsByAuthor[] = "GetSearchForumPostsByAuthor";
constexpr char kGetSearchForumPostByID[] = "GetSearchForumPostByID";
constexpr char kGetForumPostByID[] = "GetForumPostByID";
// These strings are compared exactly by findOperation and become the operation and result names,
// so their spelling, CreatForumPost and CreatForumReply included, is what callers must send.
constexpr char kCreatForumPost[] = "CreatForumPost";
constexpr char kCreatForumReply[] = "CreatForumReply";
constexpr char kGetExpertListOnline[] = "GetExpertListOnline";
constexpr char kGetExpertListOnlineByPostID[] = "GetExpertListOnlineByPostID";
constexpr char kGetReplierListOnlineByPostID[] = "GetReplierListOnlineByPostID";
constexpr char kSendMessage[] = "SendMessage";
constexpr char kGetMessage[] = "GetMessage";
constexpr char kGetUserScoresByUserID[] = "GetUserScoresByUserID";
constexpr char kGetForumColumnPermission[] = "GetForumColumnPermission";
constexpr char kGetUserByUserID[] = "GetUserByUserID";
constexpr char kAuthenticate[] = "Authenticate";
constexpr char kGetForumReplyListByPostID[] = "GetForumReplyListByPostID";

// Request parameters are looked up by these exact keys, so case matters: GroupID and TitleText are
// capitalised unlike the rest.
constexpr char kUserName[] = "userName";
constexpr char kPassword[] = "password";
constexpr char kUserID[] = "userID";
constexpr char kIpAddress[] = "ipAddress";
constexpr char kPageSize[] = "pageSize";
constexpr char kPageIndex[] = "pageIndex";
constexpr char kCurrentPageIndex[] = "currentPageIndex";
constexpr char kUserEmail[] = "userEmail";
constexpr char kNickName[] = "nickName";
constexpr char kSex[] = "sex";
constexpr char kEmail[] = "email";
constexpr char kFace[] = "face";
constexpr char kName[] = "name";
constexpr char kAddress[] = "address";
constexpr char kPhone[] = "phone";
constexpr char kLeader[] = "leader";
constexpr char kUserGuid[] = "userGuid";
constexpr char kForumColumnID[] = "forumColumnID";
constexpr char kGroupID[] = "GroupID";
constexpr char kForumID[] = "forumID";
constexpr char kKeyword[] = "keyword";
constexpr char kPostID[] = "postID";
constexpr char kTitleText[] = "TitleText";
constexpr char kForumPostPoint[] = "forumPostPoint";
constexpr char kContentText[] = "contentText";
constexpr char kForumPostID[] = "forumPostID";
constexpr char kForumReplyID[] = "forumReplyID";
constexpr char kCommunityID[] = "communityID";
constexpr char kFrom[] = "from";
constexpr char kTo[] = "to";
constexpr char kMsg[] = "msg";
constexpr char kTotalCount[] = "totalCount";

// Appended to an operation's name to name its first output, so CreatForumPost answers
// CreatForumPostResult; kEmptyDocument is what getUserByUserID returns for an unknown user.
constexpr char kResultSuffix[] = "Result";
constexpr char kEmptyDocument[] = "<NewDataSet />";

// Short aliases that keep the parameter tables below on one line each.
constexpr ValueType I = ValueType::Int;
constexpr ValueType S = ValueType::String;
constexpr ValueType B = ValueType::Boolean;

// Built from const char* and an enum so that each Inputs struct can hold a static constexpr array
// of them; inputsOf turns them into ValueSpec at table build time.
struct Parameter {
    const char* name;
    ValueType type;
};

// The inputs of each kind of call: the positions a handler reads, beside the parameters they
// stand for, so the two cannot drift apart.

struct UserNameInputs {
    // Each enum value is the index of its parameter in the array beside it, so the order of the
    // two lists must match; here UserName is 0.
    enum : std::size_t { UserName };
    static constexpr std::array parameters = {Parameter{kUserName, S}};
};

struct LoginInputs {
    // Shared by GetUserByUserName and Authenticate, which both read the name and password from
    // positions 0 and 1.
    enum : std::size_t { UserName, Password };
    static constexpr std::array parameters = {Parameter{kUserName, S}, Parameter{kPassword, S}};
};

struct OnlineInputs {
    // The user ID is an int and so required by bindArguments, while a missing ipAddress binds as
    // an empty string.
    enum : std::size_t { UserId, IpAddress };
    static constexpr std::array parameters = {Parameter{kUserID, I}, Parameter{kIpAddress, S}};
};

struct UserInputs {
    enum : std::size_t { UserId };
    static constexpr std::array parameters = {Parameter{kUserID, I}};
};

// Sent as pageIndex here and for personal lists and replies, but as currentPageIndex for column
// pages and searches, while the enum name stays PageIndex everywhere.
struct PagingInputs {
    enum : std::size_t { PageSize, PageIndex };
    static constexpr std::array parameters = {Parameter{kPageSize, I}, Parameter{kPageIndex, I}};
};

struct EmailInputs {
    enum : std::size_t { Email };
    static constexpr std::array parameters = {Parameter{kUserEmail, S}};
};

struct NewUserInputs {
    // Face arrives as a string and is parsed by faceNumber. The name parameter fills TrueName and
    // userGuid fills MachineId.
    enum : std::size_t {
        UserName,
        Password,
        NickName,
        Sex,
        Email,
        Face,
        TrueName,
        Address,
        Phone,
        Leader,
        MachineId
    };
    static constexpr std::array parameters = {
        Parameter{kUserName, S}, Parameter{kPassword, S}, Parameter{kNickName, S},
        Parameter{kSex, I},      Parameter{kEmail, S},    Parameter{kFace, S},
        Parameter{kName, S},     Parameter{kAddress, S},  Parameter{kPhone, S},
        Parameter{kLeader, S},   Parameter{kUserGuid, S}};
};

struct ColumnPageInputs {
    enum : std::size_t { ColumnId, PageSize, PageIndex };
    // The third parameter is called currentPageIndex on the wire and is read through PageIndex.
    static constexpr std::array parameters = {Parameter{kForumColumnID, I}, Parameter{kPageSize, I},
                                              Parameter{kCurrentPageIndex, I}};
};

struct PersonalListInputs {
    // GroupId has to be sent as an int, because bindArguments requires every int input, yet
    // personalList never reads it.
    enum : std::size_t { UserId, PageSize, PageIndex, GroupId };
    static constexpr std::array parameters = {Parameter{kUserID, I}, Parameter{kPageSize, I},
                                              Parameter{kPageIndex, I}, Parameter{kGroupID, I}};
};

struct SearchInputs {
    // Title search and author search both use this set. Author search ignores ForumId, but a
    // request without it is still refused as missing a required parameter.
    enum : std::size_t { ForumId, Keyword, PageSize, PageIndex };
    static constexpr std::array parameters = {Parameter{kForumID, I}, Parameter{kKeyword, S},
                                              Parameter{kPageSize, I},
                                              Parameter{kCurrentPageIndex, I}};
};

struct PostInputs {
    enum : std::size_t { PostId };
    static constexpr std::array parameters = {Parameter{kPostID, I}};
};

struct QuestionInputs {
    // Points is an int and is passed unchecked to createThread, which applies the question rules.
    enum : std::size_t { UserId, Title, ColumnId, Points, Content };
    static constexpr std::array parameters = {
        Parameter{kUserID, I}, Parameter{kTitleText, S}, Parameter{kForumColumnID, I},
        Parameter{kForumPostPoint, I}, Parameter{kContentText, S}};
};

struct ReplyInputs {
    // ColumnId is required because it is an int, but creatForumReply never reads it.
    enum : std::size_t { PostId, UserId, ColumnId, Content };
    static constexpr std::array parameters = {Parameter{kForumPostID, I}, Parameter{kUserID, I},
                                              Parameter{kForumColumnID, I},
                                              Parameter{kContentText, S}};
};

struct CommunityInputs {
    enum : std::size_t { ForumId };
    static constexpr std::array parameters = {Parameter{kCommunityID, I}};
};

struct MessageInputs {
    // From and To are both required ints. Only From is checked against the caller's sign-in.
    enum : std::size_t { From, To, Text };
    static constexpr std::array parameters = {Parameter{kFrom, I}, Parameter{kTo, I},
                                              Parameter{kMsg, S}};
};

struct PermissionInputs {
    enum : std::size_t { UserId, ColumnId };
    static constexpr std::array parameters = {Parameter{kUserID, I}, Parameter{kForumColumnID, I}};
};

// Same paging parameter names as PagingInputs, preceded by the thread number.
struct ReplyPageInputs {
    enum : std::size_t { PostId, PageSize, PageIndex };
    static constexpr std::array parameters = {Parameter{kPostID, I}, Parameter{kPageSize, I},
                                              Parameter{kPageIndex, I}};
};

// Copies the parameters in array order, so position i of operation.inputs is the enum value i that
// handlers pass to Arguments.
template <typename Inputs>
std::vector<ValueSpec> inputsOf() {
    std::vector<ValueSpec> specs;
    for (const auto& parameter : Inputs::parameters) {
        specs.push_back({parameter.name, parameter.type});
    }
    return specs;
}

/** What an operation answers: "OperationResult" of a type, maybe followed by an int. */
struct Answer {
    // result types the "<name>Result" output; secondInt, when not null, names a further Int output
    // such as totalCount or forumPostID.
    ValueType result;
    const char* secondInt = nullptr;
};

// Presets for the common shapes. A list answer carries the rendered list and a total, matching the
// two strings listResult returns.
constexpr Answer kBooleanAnswer{B};
constexpr Answer kDocumentAnswer{S};
constexpr Answer kListAnswer{S, kTotalCount};

// A Client fault tells the caller the request itself was wrong, as opposed to the Server faults
// used when storing or reading fails.
SoapFault badParameter(std::string message) {
    return SoapFault{FaultCode::Client, std::move(message)};
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

std::string number(std::int64_t value) {
    return std::to_string(value);
}

// The text quotes the range kFirstColumnId to kLastColumnId, while callers decide validity with
// findColumn.
SoapFault notAColumn(const char* parameter) {
    return badParameter(std::string(parameter) + " must name a column from " +
                        number(kFirstColumnId) + " to " + number(kLastColumnId) + ".");
}

// Returns a fault or nothing. pageSize must lie in 1 to kMaxPageSize, so 0 or kMaxPageSize + 1
// fault, and pageIndex starts at 1 with no upper bound, so a page past the end reaches the store.
std::optional<SoapFault> checkPaging(int pageSize, int pageIndex) {
    if (pageSize < 1 || pageSize > kMaxPageSize) {
        return badParameter(std::string(kPageSize) + " must lie between 1 and " +
                            number(kMaxPageSize) + ".");
    }
    if (pageIndex < 1) {
        return badParameter("The page index counts from 1.");
    }
    return std::nullopt;
}

// An operation that acts for a user, or hands out what is his alone, needs the caller's address
// to be signed in as that user.
SoapFault notSignedIn(std::int64_t userId) {
    // The text names the sequence a client follows to become signed in for this address.
    return SoapFault{FaultCode::Client, "This address has not signed in as user " + number(userId) +
                                            " (GetUserByUserName, then SetUserOnline)."};
}

// Binds the peer address and the request time from the context, so every check asks about this
// caller at this moment.
bool actsFor(OperationContext& c, std::int64_t userId) {
    return c.signIns.actsFor(c.peer, userId, c.now);
}

// Two strings in the order kListAnswer declares: the thread list document, then the total as
// decimal text.
OperationResult listResult(const ThreadPage& page) {
    return std::vector<std::string>{threadListDocument(page), number(page.total)};
}

OperationResult isUserExistsByName(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{
        boolean(c.store.userExistsByName(a.text(UserNameInputs::UserName)))};
}

// An unknown name fails before any password work. The credential token is tried first. The
// non-empty guard sends an empty password straight to verifyPassword, with no token comparison.
// Otherwise the password is verified against the stored hash.
std::optional<UserRecord> authenticate(OperationContext& c, const std::string& name,
                                       const std::string& password) {
    auto user = c.store.userByName(name);
    if (!user) {
        return std::nullopt;
    }
    // The credential token of the user document stands in for the password.
    if (!password.empty() && sameSecret(password, user->token)) {
        return user;
    }
    if (verifyPassword(user->passwordHash, password)) {
        return user;
    }
    return std::nullopt;
}

// Only this operation calls signIns.proved, so Authenticate alone never lets an address sign in.
// The true argument asks for the private user document, while getUserByUserID passes false for the
// public one.
OperationResult getUserByUserName(OperationContext& c, const Arguments& a) {
    const auto user = authenticate(c, a.text(LoginInputs::UserName), a.text(LoginInputs::Password));
    if (!user) {
        return badParameter("Unknown user name or wrong password.");
    }
    c.signIns.proved(c.peer, user->id, c.now);
    return std::vector<std::string>{userDocument(*user, true)};
}

OperationResult setUserOnline(OperationContext& c, const Arguments& a) {
    // signIn is asked before the address is looked at, so a too-long address still passes through
    // signIn and then answers false rather than a fault.
    const int userId = a.integer(OnlineInputs::UserId);
    if (!c.signIns.signIn(c.peer, userId, c.now)) {
        return notSignedIn(userId);
    }
    const std::string address = trimmed(a.text(OnlineInputs::IpAddress));
    if (!fitsChars(address, kMaxIpAddressChars)) {
        return std::vector<std::string>{boolean(false)};
    }
    // The user stays online until now plus kOnlineExpirySeconds; later calls extend this through
    // ForumStore::touch.
    const bool done = c.store.setOnlineUntil(userId, c.now + kOnlineExpirySeconds, &address);
    return std::vector<std::string>{boolean(done)};
}

// signOff must succeed for this address first; then an online-until time of 0 marks the user
// signed off, with no address passed.
OperationResult setUserOffline(OperationContext& c, const Arguments& a) {
    const int userId = a.integer(UserInputs::UserId);
    if (!c.signIns.signOff(c.peer, userId, c.now)) {
        return notSignedIn(userId);
    }
    return std::vector<std::string>{boolean(c.store.setOnlineUntil(userId, 0, nullptr))};
}

// Any caller may list online users; no sign-in is checked.
OperationResult getUserListOnline(OperationContext& c, const Arguments& a) {
    const int pageSize = a.integer(PagingInputs::PageSize);
    const int pageIndex = a.integer(PagingInputs::PageIndex);
    if (auto fault = checkPaging(pageSize, pageIndex)) {
        return *fault;
    }
    const auto page = c.store.onlineUsers(c.now, pageSize, pageIndex);
    return std::vector<std::string>{contactListDocument(page.rows), number(page.total)};
}

// The e-mail address is trimmed before the lookup, as createNewUser trims it before storing, so
// the two agree; isUserExistsByName does not trim the name.
OperationResult isUserExistsByEmail(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{
        boolean(c.store.userExistsByEmail(trimmed(a.text(EmailInputs::Email))))};
}

// The name must already equal its trimmed form, so a name with surrounding spaces is refused
// rather than silently cut. Nick, e-mail and leader are trimmed, and true name, address, phone and
// machine ID are kept as sent.
OperationResult createNewUser(OperationContext& c, const Arguments& a) {
    using In = NewUserInputs;
    const std::string& name = a.text(In::UserName);
    const std::string& password = a.text(In::Password);
    const std::string nick = trimmed(a.text(In::NickName));
    const int sex = a.integer(In::Sex);
    const std::string email = trimmed(a.text(In::Email));
    const auto face = faceNumber(a.text(In::Face));
    const std::string leader = trimmed(a.text(In::Leader));
    const bool valid =
        !name.empty() && name == trimmed(name) && fitsChars(name, kMaxUserNameChars) &&
        !password.empty() && fitsChars(password, kMaxPasswordChars) && !nick.empty() &&
        fitsChars(nick, kMaxNickNameChars) && (sex == 0 || sex == 1) && plausibleEmail(email) &&
        fitsChars(email, kMaxEmailChars) && face &&
        fitsChars(a.text(In::TrueName), kMaxTrueNameChars) &&
        fitsChars(a.text(In::Address), kMaxAddressChars) &&
        fitsChars(a.text(In::Phone), kMaxPhoneChars) && fitsChars(leader, kMaxUserNameChars) &&
        fitsChars(a.text(In::MachineId), kMaxMachineIdChars);
    // Every refusal, whether a bad field, a taken name or e-mail, or an unknown leader, answers
    // false rather than a fault, so the caller is not told which rule failed. An empty leader
    // needs no lookup.
    if (!valid || c.store.userExistsByName(name) || c.store.userExistsByEmail(email) ||
        (!leader.empty() && !c.store.userExistsByName(leader))) {
        return std::vector<std::string>{boolean(false)};
    }
    NewUser user;
    user.name = name;
    user.email = email;
    user.passwordHash = hashPassword(password);
    // An empty hash means hashing failed; this is the only Server fault here, and nothing is
    // written.
    if (user.passwordHash.empty()) {
        return SoapFault{FaultCode::Server, "The password could not be stored."};
    }
    // A fresh credential token is made for each account; authenticate accepts it in place of the
    // password.
    user.token = newCredentialToken();
    user.nick = nick;
    user.sex = sex;
    user.face = *face;
    user.trueName = a.text(In::TrueName);
    user.address = a.text(In::Address);
    user.phone = a.text(In::Phone);
    user.leader = leader;
    user.machineId = a.text(In::MachineId);
    user.points = kNewUserPoints;
    user.credit = kNewUserCredit;
    user.role = kOrdinaryRole;
    user.createdAt = c.now;
    // True only when createUser returned the new account's ID.
    return std::vector<std::string>{boolean(c.store.createUser(user).has_value())};
}

// The column is checked before paging, so a request wrong in both is told about the column.
OperationResult getForumPostListByColumn(OperationContext& c, const Arguments& a) {
    const int columnId = a.integer(ColumnPageInputs::ColumnId);
    const int pageSize = a.integer(ColumnPageInputs::PageSize);
    const int pageIndex = a.integer(ColumnPageInputs::PageIndex);
    if (findColumn(columnId) == nullptr) {
        return notAColumn(kForumColumnID);
    }
    if (auto fault = checkPaging(pageSize, pageIndex)) {
        return *fault;
    }
    return listResult(c.store.threadsByColumn(columnId, pageSize, pageIndex));
}

using PersonalList = ThreadPage (ForumStore::*)(std::int64_t, int, int);

// The GroupID is accepted and not used: every forum panel asks for the same lists. The lists
// hold nothing that the thread lists do not show, so anybody may read them; only the user's own
// address keeps him online by reading them.
OperationResult personalList(OperationContext& c, const Arguments& a, PersonalList list) {
    const int userId = a.integer(PersonalListInputs::UserId);
    const int pageSize = a.integer(PersonalListInputs::PageSize);
    const int pageIndex = a.integer(PersonalListInputs::PageIndex);
    if (auto fault = checkPaging(pageSize, pageIndex)) {
        return *fault;
    }
    // Only the user's own signed-in address extends his online time; reading someone else's list
    // leaves it as it is.
    if (actsFor(c, userId)) {
        c.store.touch(userId, c.now);
    }
    // Calls whichever ForumStore list method the wrapper passed, all sharing one signature.
    return listResult((c.store.*list)(userId, pageSize, pageIndex));
}

OperationResult getForumPostsByPostUserID(OperationContext& c, const Arguments& a) {
    return personalList(c, a, &ForumStore::threadsPostedBy);
}

OperationResult getForumPostsByReplyUserID(OperationContext& c, const Arguments& a) {
    return personalList(c, a, &ForumStore::threadsRepliedBy);
}

OperationResult getForumPostsByScoreUserID(OperationContext& c, const Arguments& a) {
    return personalList(c, a, &ForumStore::threadsScoredBy);
}

OperationResult getPostsByEndingUserID(OperationContext& c, const Arguments& a) {
    return personalList(c, a, &ForumStore::threadsToEnd);
}

// Here the forumID parameter names a column, checked with findColumn like a column page, and the
// fault names forumID.
OperationResult getSearchForumPostsByTitle(OperationContext& c, const Arguments& a) {
    const int columnId = a.integer(SearchInputs::ForumId);
    const int pageSize = a.integer(SearchInputs::PageSize);
    const int pageIndex = a.integer(SearchInputs::PageIndex);
    if (findColumn(columnId) == nullptr) {
        return notAColumn(kForumID);
    }
    if (auto fault = checkPaging(pageSize, pageIndex)) {
        return *fault;
    }
    return listResult(c.store.searchByTitle(columnId, trimmed(a.text(SearchInputs::Keyword)),
                                            pageSize, pageIndex));
}

// The forum sent along is not used: an author's threads are listed from all forums.
OperationResult getSearchForumPostsByAuthor(OperationContext& c, const Arguments& a) {
    // Only paging is checked; the keyword, trimmed, is matched as an author name.
    const int pageSize = a.integer(SearchInputs::PageSize);
    const int pageIndex = a.integer(SearchInputs::PageIndex);
    if (auto fault = checkPaging(pageSize, pageIndex)) {
        return *fault;
    }
    return listResult(
        c.store.searchByAuthor(trimmed(a.text(SearchInputs::Keyword)), pageSize, pageIndex));
}

// No paging; whatever threadAsList returns, even an empty page for an unknown ID, is rendered as a
// one-thread list.
OperationResult getSearchForumPostByID(OperationContext& c, const Arguments& a) {
    return listResult(c.store.threadAsList(a.integer(PostInputs::PostId)));
}

// threadDocument receives the optional itself, so an unknown ID yields no fault here.
OperationResult getForumPostByID(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{threadDocument(c.store.thread(a.integer(PostInputs::PostId)))};
}

// Sign-in is checked first, so an unsigned caller gets a fault before any field is judged. The
// title must be non-empty, but content only has to fit kMaxContentChars.
OperationResult creatForumPost(OperationContext& c, const Arguments& a) {
    using In = QuestionInputs;
    const int userId = a.integer(In::UserId);
    if (!actsFor(c, userId)) {
        return notSignedIn(userId);
    }
    const std::string title = trimmed(a.text(In::Title));
    const std::string content = trimmed(a.text(In::Content));
    PostOutcome outcome;
    // On a refused title or content nothing is written, and the default outcome answers "false"
    // and "0".
    if (!title.empty() && fitsChars(title, kMaxTitleChars) &&
        fitsChars(content, kMaxContentChars)) {
        // The asker's presence is extended only when the question passes these checks; column and
        // points go unchecked here, to createThread.
        c.store.touch(userId, c.now);
        outcome = c.store.createThread(userId, a.integer(In::ColumnId), title,
                                       a.integer(In::Points), content, c.now);
    }
    return std::vector<std::string>{boolean(outcome.stored), number(outcome.id)};
}

// The reply goes to the question's own column; the column sent along is not needed.
OperationResult creatForumReply(OperationContext& c, const Arguments& a) {
    using In = ReplyInputs;
    const int userId = a.integer(In::UserId);
    if (!actsFor(c, userId)) {
        return notSignedIn(userId);
    }
    const std::string content = trimmed(a.text(In::Content));
    PostOutcome outcome;
    // Unlike a question's content, a reply's content must not be empty.
    if (!content.empty() && fitsChars(content, kMaxContentChars)) {
        c.store.touch(userId, c.now);
        outcome = c.store.createReply(a.integer(In::PostId), userId, content, c.now);
    }
    return std::vector<std::string>{boolean(outcome.stored), number(outcome.id)};
}

OperationResult getExpertListOnline(OperationContext& c, const Arguments& a) {
    const int forumId = a.integer(CommunityInputs::ForumId);
    // Forums are numbered 1 to kForumCount and checked by range, not by findColumn.
    if (forumId < 1 || forumId > kForumCount) {
        return badParameter(std::string(kCommunityID) + " must name a forum from 1 to " +
                            number(kForumCount) + ".");
    }
    return std::vector<std::string>{
        expertListDocument(c.store.onlineExpertsOfForum(forumId, c.now, kMaxExpertsListed))};
}

// No sign-in is needed. The thread number goes to the store unchecked, and the list is capped at
// kMaxContactsListed.
OperationResult getExpertListOnlineByPostID(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{contactListDocument(
        c.store.onlineExpertsForThread(a.integer(PostInputs::PostId), c.now, kMaxContactsListed))};
}

OperationResult getReplierListOnlineByPostID(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{contactListDocument(
        c.store.onlineRepliersOfThread(a.integer(PostInputs::PostId), c.now, kMaxContactsListed))};
}

OperationResult sendMessage(OperationContext& c, const Arguments& a) {
    const int from = a.integer(MessageInputs::From);
    // Only the sender's sign-in is checked, and the receiver is passed to the store as sent.
    if (!actsFor(c, from)) {
        return notSignedIn(from);
    }
    const std::string text = trimmed(a.text(MessageInputs::Text));
    bool sent = false;
    if (!text.empty() && fitsChars(text, kMaxMessageChars)) {
        c.store.touch(from, c.now);
        sent = c.store.sendMessage(from, a.integer(MessageInputs::To), text, c.now);
    }
    return std::vector<std::string>{boolean(sent)};
}

// Sign-in is checked before messages are taken, because taking them marks them delivered and no
// other caller should be able to use them up.
OperationResult getMessage(OperationContext& c, const Arguments& a) {
    const int userId = a.integer(UserInputs::UserId);
    if (!actsFor(c, userId)) {
        return notSignedIn(userId);
    }
    c.store.touch(userId, c.now);
    // At most what one poll shows; the rest keep waiting for the next poll.
    const auto messages = c.store.takeMessages(userId, kMaxMessagesPerPoll);
    // An empty optional means the store could not read them, which is told apart from an empty
    // list.
    if (!messages) {
        return SoapFault{FaultCode::Server, "The messages could not be read."};
    }
    return std::vector<std::string>{messageDocument(*messages)};
}

// Any caller may read any user's scores; scoreDocument is given the ID too.
OperationResult getUserScoresByUserID(OperationContext& c, const Arguments& a) {
    const int userId = a.integer(UserInputs::UserId);
    return std::vector<std::string>{scoreDocument(userId, c.store.scores(userId))};
}

// False when the user is unknown, the column is not found, or the credit is below kMinCreditToAsk.
// For example, credit of kMinCreditToAsk − 1 answers false even in a valid column.
OperationResult getForumColumnPermission(OperationContext& c, const Arguments& a) {
    const auto user = c.store.userById(a.integer(PermissionInputs::UserId));
    const bool allowed = user && findColumn(a.integer(PermissionInputs::ColumnId)) != nullptr &&
                         user->credit >= kMinCreditToAsk;
    return std::vector<std::string>{boolean(allowed)};
}

// Always one string: the public document, or kEmptyDocument when no user has this ID.
OperationResult getUserByUserID(OperationContext& c, const Arguments& a) {
    const auto user = c.store.userById(a.integer(UserInputs::UserId));
    return std::vector<std::string>{user ? userDocument(*user, false) : kEmptyDocument};
}

// The same check as GetUserByUserName but with nothing recorded in signIns, so it answers true or
// false and signs nobody in.
OperationResult authenticateUser(OperationContext& c, const Arguments& a) {
    const auto user = authenticate(c, a.text(LoginInputs::UserName), a.text(LoginInputs::Password));
    return std::vector<std::string>{boolean(user.has_value())};
}

// Paging is checked; the thread number is passed to the store unchecked.
OperationResult getForumReplyListByPostID(OperationContext& c, const Arguments& a) {
    const int pageSize = a.integer(ReplyPageInputs::PageSize);
    const int pageIndex = a.integer(ReplyPageInputs::PageIndex);
    if (auto fault = checkPaging(pageSize, pageIndex)) {
        return *fault;
    }
    const auto page = c.store.replies(a.integer(ReplyPageInputs::PostId), pageSize, pageIndex);
    return std::vector<std::string>{replyListDocument(page), number(page.total)};
}

// For example, define<QuestionInputs>(kCreatForumPost, Answer{B, kForumPostID}, ...) gives the
// outputs CreatForumPostResult as Boolean and forumPostID as Int, the two strings creatForumPost
// returns.
template <typename Inputs>
OperationSignature define(const char* name, Answer answer, std::string documentation,
                          OperationHandler handler) {
    std::vector<ValueSpec> outputs = {{std::string(name) + kResultSuffix, answer.result}};
    if (answer.secondInt != nullptr) {
        outputs.push_back({answer.secondInt, I});
    }
    return {name, inputsOf<Inputs>(), std::move(outputs), std::move(documentation), handler};
}

// findOperation returns the first entry whose name matches, so every name here appears once and
// the order of entries changes no lookup.
std::vector<OperationSignature> buildOperations() {
    return {
        define<UserNameInputs>(kIsUserExistsByName, kBooleanAnswer,
                               "True when an account with this user name exists.",
                               isUserExistsByName),
        define<LoginInputs>(kGetUserByUserName, kDocumentAnswer,
                            "The user document of the account; a fault for a wrong password. The "
                            "credential token of the user document is accepted in place of the "
                            "password.",
                            getUserByUserName),
        define<OnlineInputs>(kSetUserOnline, kBooleanAnswer,
                             "Marks the user online from this address.", setUserOnline),
        define<UserInputs>(kSetUserOffline, kBooleanAnswer, "Marks the user offline.",
                           setUserOffline),
        define<PagingInputs>(kGetUserListOnline, kListAnswer,
                             "One page of the users online and their number.", getUserListOnline),
        define<EmailInputs>(kIsUserExistsByEmail, kBooleanAnswer,
                            "True when the e-mail address is already registered.",
                            isUserExistsByEmail),
        define<NewUserInputs>(kCreateNewUser, kBooleanAnswer,
                              "Creates an account; true when it was created.", createNewUser),
        define<ColumnPageInputs>(
            kGetForumPostListByColumn, kListAnswer,
            "One page of a column's threads, newest first, and the column's thread count.",
            getForumPostListByColumn),
        define<PersonalListInputs>(kGetForumPostsByPostUserID, kListAnswer,
                                   "The threads the user asked.", getForumPostsByPostUserID),
        define<PersonalListInputs>(kGetForumPostsByReplyUserID, kListAnswer,
                                   "The threads the user replied to.", getForumPostsByReplyUserID),
        define<PersonalListInputs>(kGetForumPostsByScoreUserID, kListAnswer,
                                   "The threads in which the user was awarded points.",
                                   getForumPostsByScoreUserID),
        define<PersonalListInputs>(kGetPostsByEndingUserID, kListAnswer,
                                   "The user's open questions, still waiting to be awarded.",
                                   getPostsByEndingUserID),
        define<SearchInputs>(kGetSearchForumPostsByTitle, kListAnswer,
                             std::string("Threads of the column ") + kForumID +
                                 " whose title contains the key word.",
                             getSearchForumPostsByTitle),
        define<SearchInputs>(kGetSearchForumPostsByAuthor, kListAnswer,
                             "Threads of the user named by the key word, in all forums.",
                             getSearchForumPostsByAuthor),
        define<PostInputs>(kGetSearchForumPostByID, kListAnswer,
                           "The thread with this number as a thread list.", getSearchForumPostByID),
        define<PostInputs>(kGetForumPostByID, kDocumentAnswer, "The thread document.",
                           getForumPostByID),
        define<QuestionInputs>(
            kCreatForumPost, Answer{B, kForumPostID},
            "Asks a question; its points are reserved from the asker's usable points.",
            creatForumPost),
        define<ReplyInputs>(kCreatForumReply, Answer{B, kForumReplyID},
                            "Replies to an open question.", creatForumReply),
        define<CommunityInputs>(kGetExpertListOnline, kDocumentAnswer,
                                "The online experts of a forum (1 to " + number(kForumCount) + ").",
                                getExpertListOnline),
        define<PostInputs>(kGetExpertListOnlineByPostID, kDocumentAnswer,
                           "Online experts of the thread's forum, the asker left out.",
                           getExpertListOnlineByPostID),
        define<PostInputs>(kGetReplierListOnlineByPostID, kDocumentAnswer,
                           "Online repliers of the thread.", getReplierListOnlineByPostID),
        define<MessageInputs>(kSendMessage, kBooleanAnswer,
                              "Leaves a chat message waiting for the receiver.", sendMessage),
        define<UserInputs>(kGetMessage, kDocumentAnswer,
                           "Up to " + number(kMaxMessagesPerPoll) +
                               " waiting chat messages, oldest first; they are delivered once.",
                           getMessage),
        define<UserInputs>(kGetUserScoresByUserID, kDocumentAnswer,
                           "The user's score and level per forum.", getUserScoresByUserID),
        define<PermissionInputs>(kGetForumColumnPermission, kBooleanAnswer,
                                 "True when the user may ask a question in the column (credit of " +
                                     number(kMinCreditToAsk) + " or more).",
                                 getForumColumnPermission),
        define<UserInputs>(kGetUserByUserID, kDocumentAnswer,
                           "The public user document (no credential token, no contact details).",
                           getUserByUserID),
        define<LoginInputs>(kAuthenticate, kBooleanAnswer,
                            "True when the password (or the credential token) is right.",
                            authenticateUser),
        define<ReplyPageInputs>(
            kGetForumReplyListByPostID, kListAnswer,
            "One page of a thread's replies, oldest first (ForumReply records).",
            getForumReplyListByPostID),
    };
}

} // namespace

// bindArguments resizes this vector, so a position bound as a string reads 0 here. A position
// beyond the operation's inputs throws std::out_of_range from at().
int Arguments::integer(std::size_t position) const {
    return static_cast<int>(m_integers.at(position));
}

// A position bound as an int, or a string parameter that was missing or nil, reads as an empty
// string.
const std::string& Arguments::text(std::size_t position) const {
    return m_texts.at(position);
}

// Built once on first use; a function-local static is initialised safely even when worker threads
// call this together. It lives to program exit, so findOperation can hand out pointers into it.
const std::vector<OperationSignature>& operations() {
    static const std::vector<OperationSignature> table = buildOperations();
    return table;
}

// A linear, case-sensitive search over the table; nullptr when no operation has this name.
const OperationSignature* findOperation(std::string_view name) {
    const auto& table = operations();
    const auto it =
        std::find_if(table.begin(), table.end(), [name](const OperationSignature& signature) {
            return signature.name == name;
        });
    return it == table.end() ? nullptr : &*it;
}

std::variant<Arguments, SoapFault> bindArguments(const OperationSignature& operation,
                                                 const SoapRequest& request) {
    // Both vectors get a slot for each input, so positions index them directly whichever type each
    // input has.
    Arguments arguments;
    arguments.m_integers.resize(operation.inputs.size());
    arguments.m_texts.resize(operation.inputs.size());
    std::size_t known = 0;
    for (std::size_t i = 0; i < operation.inputs.size(); ++i) {
        const auto& input = operation.inputs[i];
        // known counts the inputs the request supplied, nil ones included, for the check for
        // unknown parameters after the loop.
        const auto it = request.parameters.find(input.name);
        if (it != request.parameters.end()) {
            ++known;
        }
        if (input.type == ValueType::String) {
            // A missing or nil string reads as empty, as the service always did.
            if (it == request.parameters.end() || it->second.nil) {
                continue;
            }
            // An over-long or unacceptable string faults at once. Inputs are checked in order, so
            // the first bad one is the one reported.
            if (it->second.text.size() > kMaxStringParameterBytes ||
                !acceptableText(it->second.text)) {
                return badParameter("Parameter " + input.name + " is not acceptable text.");
            }
            arguments.m_texts[i] = it->second.text;
            continue;
        }
        // Int inputs have no default: a missing or nil one is refused, unlike a string.
        if (it == request.parameters.end() || it->second.nil) {
            return badParameter("Parameter " + input.name + " is required.");
        }
        const auto value = parseXsdInt(it->second.text);
        if (!value) {
            return badParameter("Parameter " + input.name + " is not a 32-bit integer.");
        }
        arguments.m_integers[i] = *value;
    }
    // Runs only after every input passed, so a missing required int is reported before an unknown
    // parameter. For example, with two inputs both found and three parameters sent, known is 2,
    // not 3, and the call is refused.
    if (known != request.parameters.size()) {
        return badParameter("The request carries a parameter that " + std::string(operation.name) +
                            " does not know.");
    }
    return arguments;
}

} // namespace lumora
