#include "Operations.h"

#include "Catalogue.h"
#include "Documents.h"
#include "Limits.h"
#include "Passwords.h"
#include "Rules.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace lumora {

namespace {

constexpr char kEmptyDocument[] = "<NewDataSet />";

SoapFault badParameter(std::string message) {
    return SoapFault{FaultCode::Client, std::move(message)};
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

std::string number(std::int64_t value) {
    return std::to_string(value);
}

std::string trimmed(const std::string& text) {
    constexpr char kBlanks[] = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool fits(const std::string& text, std::size_t maxChars) {
    return characterCount(text) <= maxChars;
}

// xsd:int: optional surrounding blanks, an optional sign, decimal digits, 32-bit range.
std::optional<std::int64_t> parseInt(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < INT_MIN ||
        value > INT_MAX) {
        return std::nullopt;
    }
    return value;
}

bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            length = 1;
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                              (length == 4 && code < 0x10000);
        if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        // Characters that XML 1.0 cannot carry back to the client are refused here.
        if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') {
            return false;
        }
        i += length;
    }
    return true;
}

std::optional<SoapFault> checkPaging(int pageSize, int pageIndex) {
    if (pageSize < 1 || pageSize > kMaxPageSize) {
        return badParameter("pageSize must lie between 1 and " + number(kMaxPageSize) + ".");
    }
    if (pageIndex < 1) {
        return badParameter("The page index counts from 1.");
    }
    return std::nullopt;
}

OperationResult listResult(const ThreadPage& page) {
    return std::vector<std::string>{threadListDocument(page), number(page.total)};
}

OperationResult isUserExistsByName(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{boolean(c.store.userExistsByName(a.text(0)))};
}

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

OperationResult getUserByUserName(OperationContext& c, const Arguments& a) {
    const auto user = authenticate(c, a.text(0), a.text(1));
    if (!user) {
        return badParameter("Unknown user name or wrong password.");
    }
    return std::vector<std::string>{userDocument(*user, true)};
}

OperationResult setUserOnline(OperationContext& c, const Arguments& a) {
    const std::string address = trimmed(a.text(1));
    if (!fits(address, kMaxIpAddressChars)) {
        return std::vector<std::string>{boolean(false)};
    }
    const bool done = c.store.setOnlineUntil(a.integer(0), c.now + kOnlineExpirySeconds, &address);
    return std::vector<std::string>{boolean(done)};
}

OperationResult setUserOffline(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{boolean(c.store.setOnlineUntil(a.integer(0), 0, nullptr))};
}

OperationResult getUserListOnline(OperationContext& c, const Arguments& a) {
    if (auto fault = checkPaging(a.integer(0), a.integer(1))) {
        return *fault;
    }
    const auto page = c.store.onlineUsers(c.now, a.integer(0), a.integer(1));
    return std::vector<std::string>{contactListDocument(page.rows), number(page.total)};
}

OperationResult isUserExistsByEmail(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{boolean(c.store.userExistsByEmail(trimmed(a.text(0))))};
}

bool plausibleEmail(const std::string& email) {
    const auto at = email.find('@');
    return at != std::string::npos && at > 0 && email.find('.', at + 2) != std::string::npos &&
           email.find_first_of(" \t\r\n") == std::string::npos;
}

std::optional<int> faceNumber(const std::string& text) {
    const auto value = parseInt(text);
    if (!value || *value < kMinFace || *value > kMaxFace) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

OperationResult createNewUser(OperationContext& c, const Arguments& a) {
    const std::string& name = a.text(0);
    const std::string& password = a.text(1);
    const std::string nick = trimmed(a.text(2));
    const int sex = a.integer(3);
    const std::string email = trimmed(a.text(4));
    const auto face = faceNumber(a.text(5));
    const std::string leader = trimmed(a.text(9));
    const bool valid = !name.empty() && name == trimmed(name) && fits(name, kMaxUserNameChars) &&
                       !password.empty() && fits(password, kMaxPasswordChars) && !nick.empty() &&
                       fits(nick, kMaxNickNameChars) && (sex == 0 || sex == 1) &&
                       plausibleEmail(email) && fits(email, kMaxEmailChars) && face &&
                       fits(a.text(6), kMaxTrueNameChars) && fits(a.text(7), kMaxAddressChars) &&
                       fits(a.text(8), kMaxPhoneChars) && fits(leader, kMaxUserNameChars) &&
                       fits(a.text(10), kMaxMachineIdChars);
    if (!valid || c.store.userExistsByName(name) || c.store.userExistsByEmail(email) ||
        (!leader.empty() && !c.store.userExistsByName(leader))) {
        return std::vector<std::string>{boolean(false)};
    }
    NewUser user;
    user.name = name;
    user.email = email;
    user.passwordHash = hashPassword(password);
    if (user.passwordHash.empty()) {
        return SoapFault{FaultCode::Server, "The password could not be stored."};
    }
    user.token = newCredentialToken();
    user.nick = nick;
    user.sex = sex;
    user.face = *face;
    user.trueName = a.text(6);
    user.address = a.text(7);
    user.phone = a.text(8);
    user.leader = leader;
    user.machineId = a.text(10);
    user.points = kNewUserPoints;
    user.credit = kNewUserCredit;
    user.role = kOrdinaryRole;
    user.createdAt = c.now;
    return std::vector<std::string>{boolean(c.store.createUser(user).has_value())};
}

OperationResult getForumPostListByColumn(OperationContext& c, const Arguments& a) {
    if (findColumn(a.integer(0)) == nullptr) {
        return badParameter("forumColumnID must name a column from 1 to 41.");
    }
    if (auto fault = checkPaging(a.integer(1), a.integer(2))) {
        return *fault;
    }
    return listResult(c.store.threadsByColumn(a.integer(0), a.integer(1), a.integer(2)));
}

using PersonalList = ThreadPage (ForumStore::*)(std::int64_t, int, int);

OperationResult personalList(OperationContext& c, const Arguments& a, PersonalList list) {
    if (auto fault = checkPaging(a.integer(1), a.integer(2))) {
        return *fault;
    }
    c.store.touch(a.integer(0), c.now);
    return listResult((c.store.*list)(a.integer(0), a.integer(1), a.integer(2)));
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

OperationResult getSearchForumPostsByTitle(OperationContext& c, const Arguments& a) {
    if (findColumn(a.integer(0)) == nullptr) {
        return badParameter("forumID must name a column from 1 to 41.");
    }
    if (auto fault = checkPaging(a.integer(2), a.integer(3))) {
        return *fault;
    }
    return listResult(
        c.store.searchByTitle(a.integer(0), trimmed(a.text(1)), a.integer(2), a.integer(3)));
}

OperationResult getSearchForumPostsByAuthor(OperationContext& c, const Arguments& a) {
    if (auto fault = checkPaging(a.integer(2), a.integer(3))) {
        return *fault;
    }
    return listResult(c.store.searchByAuthor(trimmed(a.text(1)), a.integer(2), a.integer(3)));
}

OperationResult getSearchForumPostByID(OperationContext& c, const Arguments& a) {
    return listResult(c.store.threadAsList(a.integer(0)));
}

OperationResult getForumPostByID(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{threadDocument(c.store.thread(a.integer(0)))};
}

OperationResult creatForumPost(OperationContext& c, const Arguments& a) {
    const std::string title = trimmed(a.text(1));
    const std::string content = trimmed(a.text(4));
    PostOutcome outcome;
    if (!title.empty() && fits(title, kMaxTitleChars) && fits(content, kMaxContentChars)) {
        c.store.touch(a.integer(0), c.now);
        outcome =
            c.store.createThread(a.integer(0), a.integer(2), title, a.integer(3), content, c.now);
    }
    return std::vector<std::string>{boolean(outcome.stored), number(outcome.id)};
}

OperationResult creatForumReply(OperationContext& c, const Arguments& a) {
    // The reply goes to the question's own column; the column sent along is not needed.
    const std::string content = trimmed(a.text(3));
    PostOutcome outcome;
    if (!content.empty() && fits(content, kMaxContentChars)) {
        c.store.touch(a.integer(1), c.now);
        outcome = c.store.createReply(a.integer(0), a.integer(1), content, c.now);
    }
    return std::vector<std::string>{boolean(outcome.stored), number(outcome.id)};
}

OperationResult getExpertListOnline(OperationContext& c, const Arguments& a) {
    if (a.integer(0) < 1 || a.integer(0) > kForumCount) {
        return badParameter("communityID must name a forum from 1 to 4.");
    }
    return std::vector<std::string>{
        expertListDocument(c.store.onlineExpertsOfForum(a.integer(0), c.now, kMaxExpertsListed))};
}

OperationResult getExpertListOnlineByPostID(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{contactListDocument(
        c.store.onlineExpertsForThread(a.integer(0), c.now, kMaxContactsListed))};
}

OperationResult getReplierListOnlineByPostID(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{contactListDocument(
        c.store.onlineRepliersOfThread(a.integer(0), c.now, kMaxContactsListed))};
}

OperationResult sendMessage(OperationContext& c, const Arguments& a) {
    const std::string text = trimmed(a.text(2));
    bool sent = false;
    if (!text.empty() && fits(text, kMaxMessageChars)) {
        c.store.touch(a.integer(0), c.now);
        sent = c.store.sendMessage(a.integer(0), a.integer(1), text, c.now);
    }
    return std::vector<std::string>{boolean(sent)};
}

OperationResult getMessage(OperationContext& c, const Arguments& a) {
    c.store.touch(a.integer(0), c.now);
    // At most what one poll shows; the rest keep waiting for the next poll.
    const auto messages = c.store.takeMessages(a.integer(0), kMaxMessagesPerPoll);
    if (!messages) {
        return SoapFault{FaultCode::Server, "The messages could not be read."};
    }
    return std::vector<std::string>{messageDocument(*messages)};
}

OperationResult getUserScoresByUserID(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{scoreDocument(a.integer(0), c.store.scores(a.integer(0)))};
}

OperationResult getForumColumnPermission(OperationContext& c, const Arguments& a) {
    const auto user = c.store.userById(a.integer(0));
    const bool allowed =
        user && findColumn(a.integer(1)) != nullptr && user->credit >= kMinCreditToAsk;
    return std::vector<std::string>{boolean(allowed)};
}

OperationResult getUserByUserID(OperationContext& c, const Arguments& a) {
    const auto user = c.store.userById(a.integer(0));
    return std::vector<std::string>{user ? userDocument(*user, false) : kEmptyDocument};
}

OperationResult authenticateUser(OperationContext& c, const Arguments& a) {
    return std::vector<std::string>{boolean(authenticate(c, a.text(0), a.text(1)).has_value())};
}

OperationResult getForumReplyListByPostID(OperationContext& c, const Arguments& a) {
    if (auto fault = checkPaging(a.integer(1), a.integer(2))) {
        return *fault;
    }
    const auto page = c.store.replies(a.integer(0), a.integer(1), a.integer(2));
    return std::vector<std::string>{replyListDocument(page), number(page.total)};
}

constexpr ValueType I = ValueType::Int;
constexpr ValueType S = ValueType::String;
constexpr ValueType B = ValueType::Boolean;

std::vector<OperationSignature> buildOperations() {
    return {
        {"IsUserExistsByName",
         {{"userName", S}},
         {{"IsUserExistsByNameResult", B}},
         "True when an account with this user name exists.",
         isUserExistsByName},
        {"GetUserByUserName",
         {{"userName", S}, {"password", S}},
         {{"GetUserByUserNameResult", S}},
         "The user document of the account; a fault for a wrong password. The credential "
         "token of the user document is accepted in place of the password.",
         getUserByUserName},
        {"SetUserOnline",
         {{"userID", I}, {"ipAddress", S}},
         {{"SetUserOnlineResult", B}},
         "Marks the user online from this address.",
         setUserOnline},
        {"SetUserOffline",
         {{"userID", I}},
         {{"SetUserOfflineResult", B}},
         "Marks the user offline.",
         setUserOffline},
        {"GetUserListOnline",
         {{"pageSize", I}, {"pageIndex", I}},
         {{"GetUserListOnlineResult", S}, {"totalCount", I}},
         "One page of the users online and their number.",
         getUserListOnline},
        {"IsUserExistsByEmail",
         {{"userEmail", S}},
         {{"IsUserExistsByEmailResult", B}},
         "True when the e-mail address is already registered.",
         isUserExistsByEmail},
        {"CreateNewUser",
         {{"userName", S},
          {"password", S},
          {"nickName", S},
          {"sex", I},
          {"email", S},
          {"face", S},
          {"name", S},
          {"address", S},
          {"phone", S},
          {"leader", S},
          {"userGuid", S}},
         {{"CreateNewUserResult", B}},
         "Creates an account; true when it was created.",
         createNewUser},
        {"GetForumPostListByColumn",
         {{"forumColumnID", I}, {"pageSize", I}, {"currentPageIndex", I}},
         {{"GetForumPostListByColumnResult", S}, {"totalCount", I}},
         "One page of a column's threads, newest first, and the column's thread count.",
         getForumPostListByColumn},
        {"GetForumPostsByPostUserID",
         {{"userID", I}, {"pageSize", I}, {"pageIndex", I}, {"GroupID", I}},
         {{"GetForumPostsByPostUserIDResult", S}, {"totalCount", I}},
         "The threads the user asked.",
         getForumPostsByPostUserID},
        {"GetForumPostsByReplyUserID",
         {{"userID", I}, {"pageSize", I}, {"pageIndex", I}, {"GroupID", I}},
         {{"GetForumPostsByReplyUserIDResult", S}, {"totalCount", I}},
         "The threads the user replied to.",
         getForumPostsByReplyUserID},
        {"GetForumPostsByScoreUserID",
         {{"userID", I}, {"pageSize", I}, {"pageIndex", I}, {"GroupID", I}},
         {{"GetForumPostsByScoreUserIDResult", S}, {"totalCount", I}},
         "The threads in which the user was awarded points.",
         getForumPostsByScoreUserID},
        {"GetPostsByEndingUserID",
         {{"userID", I}, {"pageSize", I}, {"pageIndex", I}, {"GroupID", I}},
         {{"GetPostsByEndingUserIDResult", S}, {"totalCount", I}},
         "The user's open questions, still waiting to be awarded.",
         getPostsByEndingUserID},
        {"GetSearchForumPostsByTitle",
         {{"forumID", I}, {"keyword", S}, {"pageSize", I}, {"currentPageIndex", I}},
         {{"GetSearchForumPostsByTitleResult", S}, {"totalCount", I}},
         "Threads of the column forumID whose title contains the key word.",
         getSearchForumPostsByTitle},
        {"GetSearchForumPostsByAuthor",
         {{"forumID", I}, {"keyword", S}, {"pageSize", I}, {"currentPageIndex", I}},
         {{"GetSearchForumPostsByAuthorResult", S}, {"totalCount", I}},
         "Threads of the user named by the key word, in all forums.",
         getSearchForumPostsByAuthor},
        {"GetSearchForumPostByID",
         {{"postID", I}},
         {{"GetSearchForumPostByIDResult", S}, {"totalCount", I}},
         "The thread with this number as a thread list.",
         getSearchForumPostByID},
        {"GetForumPostByID",
         {{"postID", I}},
         {{"GetForumPostByIDResult", S}},
         "The thread document.",
         getForumPostByID},
        {"CreatForumPost",
         {{"userID", I},
          {"TitleText", S},
          {"forumColumnID", I},
          {"forumPostPoint", I},
          {"contentText", S}},
         {{"CreatForumPostResult", B}, {"forumPostID", I}},
         "Asks a question; its points are reserved from the asker's usable points.",
         creatForumPost},
        {"CreatForumReply",
         {{"forumPostID", I}, {"userID", I}, {"forumColumnID", I}, {"contentText", S}},
         {{"CreatForumReplyResult", B}, {"forumReplyID", I}},
         "Replies to an open question.",
         creatForumReply},
        {"GetExpertListOnline",
         {{"communityID", I}},
         {{"GetExpertListOnlineResult", S}},
         "The online experts of a forum (1 to 4).",
         getExpertListOnline},
        {"GetExpertListOnlineByPostID",
         {{"postID", I}},
         {{"GetExpertListOnlineByPostIDResult", S}},
         "Online experts of the thread's forum, the asker left out.",
         getExpertListOnlineByPostID},
        {"GetReplierListOnlineByPostID",
         {{"postID", I}},
         {{"GetReplierListOnlineByPostIDResult", S}},
         "Online repliers of the thread.",
         getReplierListOnlineByPostID},
        {"SendMessage",
         {{"from", I}, {"to", I}, {"msg", S}},
         {{"SendMessageResult", B}},
         "Leaves a chat message waiting for the receiver.",
         sendMessage},
        {"GetMessage",
         {{"userID", I}},
         {{"GetMessageResult", S}},
         "Up to 10 waiting chat messages, oldest first; they are delivered once.",
         getMessage},
        {"GetUserScoresByUserID",
         {{"userID", I}},
         {{"GetUserScoresByUserIDResult", S}},
         "The user's score and level per forum.",
         getUserScoresByUserID},
        {"GetForumColumnPermission",
         {{"userID", I}, {"forumColumnID", I}},
         {{"GetForumColumnPermissionResult", B}},
         "True when the user may ask a question in the column (credit of 60 or more).",
         getForumColumnPermission},
        {"GetUserByUserID",
         {{"userID", I}},
         {{"GetUserByUserIDResult", S}},
         "The public user document (no credential token, no contact details).",
         getUserByUserID},
        {"Authenticate",
         {{"userName", S}, {"password", S}},
         {{"AuthenticateResult", B}},
         "True when the password (or the credential token) is right.",
         authenticateUser},
        {"GetForumReplyListByPostID",
         {{"postID", I}, {"pageSize", I}, {"pageIndex", I}},
         {{"GetForumReplyListByPostIDResult", S}, {"totalCount", I}},
         "One page of a thread's replies, oldest first (ForumReply records).",
         getForumReplyListByPostID},
    };
}

} // namespace

int Arguments::integer(std::size_t index) const {
    return static_cast<int>(m_integers.at(index));
}

const std::string& Arguments::text(std::size_t index) const {
    return m_texts.at(index);
}

const std::vector<OperationSignature>& operations() {
    static const std::vector<OperationSignature> table = buildOperations();
    return table;
}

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
    Arguments arguments;
    arguments.m_integers.resize(operation.inputs.size());
    arguments.m_texts.resize(operation.inputs.size());
    std::size_t known = 0;
    for (std::size_t i = 0; i < operation.inputs.size(); ++i) {
        const auto& input = operation.inputs[i];
        const auto it = request.parameters.find(input.name);
        if (it != request.parameters.end()) {
            ++known;
        }
        if (input.type == ValueType::String) {
            // A missing or nil string reads as empty, as the service always did.
            if (it == request.parameters.end() || it->second.nil) {
                continue;
            }
            if (it->second.text.size() > kMaxStringParameterBytes || !validUtf8(it->second.text)) {
                return badParameter(std::string("Parameter ") + input.name +
                                    " is not acceptable text.");
            }
            arguments.m_texts[i] = it->second.text;
            continue;
        }
        if (it == request.parameters.end() || it->second.nil) {
            return badParameter(std::string("Parameter ") + input.name + " is required.");
        }
        const auto value = parseInt(it->second.text);
        if (!value) {
            return badParameter(std::string("Parameter ") + input.name +
                                " is not a 32-bit integer.");
        }
        arguments.m_integers[i] = *value;
    }
    if (known != request.parameters.size()) {
        return badParameter("The request carries a parameter that " + std::string(operation.name) +
                            " does not know.");
    }
    return arguments;
}

} // namespace lumora
