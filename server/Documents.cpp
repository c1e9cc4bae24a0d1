/*
 * Turns the store's records into the XML text that string results carry. Each builder appends one
 * record element per row under a shared root and fills it through field, which writes every field
 * as an element, empty ones included, so the count and order of children stay fixed. serialise
 * then writes the tree as raw UTF-8 with no declaration and no indentation, through a writer that
 * gathers it into one string.
 */
#include "Documents.h"

#include "Catalogue.h"
#include "Rules.h"

#include <pugixml.hpp>

namespace lumora {

namespace {

// The root of every document; an empty list still produces this root, with no records under it.
constexpr char kRootName[] = "NewDataSet";

// Collects pugixml's output into one string; save may call write many times, and each call appends
// its piece.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

// The child element is appended even for an empty value, so a field never drops out of the
// sequence; an empty value gives an element without text. The temporary std::string supplies the
// terminator a string_view may lack.
void field(pugi::xml_node record, const char* name, std::string_view value) {
    auto child = record.append_child(name);
    if (!value.empty()) {
        child.append_child(pugi::node_pcdata).set_value(std::string(value).c_str());
    }
}

// Numbers become decimal text, so -5 is written as -5 and 0 as 0, never as an empty element.
void field(pugi::xml_node record, const char* name, std::int64_t value) {
    field(record, name, std::to_string(value));
}

// The writer's text is moved out, handing back the gathered bytes without a copy.
std::string serialise(const pugi::xml_document& document) {
    StringWriter writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.text);
}

// The six fields of a contact record, in the order contactListDocument writes for each person.
void contactFields(pugi::xml_node record, const PersonRecord& person) {
    field(record, "PKID", person.id);
    field(record, "UserName", person.name);
    field(record, "NickName", person.nick);
    field(record, "Face", std::int64_t{person.face});
    field(record, "Credit", person.credit);
    field(record, "Level", std::int64_t{person.level});
}

} // namespace

// One ForumPosts record per row of the page, in the page's order.
std::string threadListDocument(const ThreadPage& page) {
    pugi::xml_document document;
    auto root = document.append_child(kRootName);
    for (const auto& row : page.rows) {
        auto record = root.append_child("ForumPosts");
        field(record, "ID", row.id);
        field(record, "Title", row.title);
        field(record, "Author", row.author);
        field(record, "Points", row.points);
        field(record, "Replies", row.replies);
        field(record, "Posted", formatTime(row.postedAt));
        field(record, "ColumnID", std::int64_t{row.columnId});
    }
    return serialise(document);
}

std::string threadDocument(const std::optional<ThreadDetail>& thread) {
    pugi::xml_document document;
    auto root = document.append_child(kRootName);
    // An empty optional leaves the root with no record.
    if (thread) {
        const auto& t = *thread;
        const auto* column = findColumn(t.columnId);
        const int forumId = forumOfColumn(t.columnId);
        auto record = root.append_child("ForumPost");
        field(record, "PKID", t.id);
        field(record, "ColumnID", std::int64_t{t.columnId});
        field(record, "ForumID", std::int64_t{forumId});
        field(record, "UserID", t.userId);
        field(record, "Points", t.points);
        field(record, "Replies", t.replyCount);
        field(record, "UserName", t.authorName);
        field(record, "NickName", t.authorNick);
        field(record, "PostTime", formatTime(t.postedAt));
        field(record, "Ended", std::int64_t{t.ended ? 1 : 0});
        field(record, "Title", t.title);
        field(record, "Content", t.content);
        field(record, "Face", std::int64_t{t.authorFace});
        field(record, "Credit", t.authorCredit);
        field(record, "Level", std::int64_t{t.authorLevel});
        // When findColumn gives null, ColumnName, GroupName and Keywords are written empty rather
        // than dropped.
        field(record, "ColumnName", column != nullptr ? column->caption : std::string_view());
        // A lastReplyAt of 0 gives an empty element instead of a formatted time; EndTime likewise
        // stays empty until the thread has ended.
        field(record, "LastReplyTime", t.lastReplyAt != 0 ? formatTime(t.lastReplyAt) : "");
        field(record, "AwardedPoints", t.awardedPoints);
        field(record, "EndTime", t.ended ? formatTime(t.endedAt) : "");
        field(record, "ForumName", forumName(forumId));
        field(record, "GroupName", column != nullptr ? column->group : std::string_view());
        field(record, "Keywords", column != nullptr ? column->keywords : std::string_view());
        // Ended or Open, from the same flag as the Ended field.
        field(record, "Status", t.ended ? "Ended" : "Open");
    }
    return serialise(document);
}

// Without withCredentialToken the token, email, true name, address and phone are still written, as
// empty elements, keeping all 18 fields in their places.
std::string userDocument(const UserRecord& user, bool withCredentialToken) {
    pugi::xml_document document;
    auto root = document.append_child(kRootName);
    auto record = root.append_child("User");
    field(record, "PKID", user.id);
    field(record, "UserName", user.name);
    field(record, "Password", withCredentialToken ? user.token : std::string());
    field(record, "NickName", user.nick);
    field(record, "Face", std::int64_t{user.face});
    field(record, "Points", user.points);
    field(record, "Sex", std::int64_t{user.sex});
    field(record, "Credit", user.credit);
    field(record, "Email", withCredentialToken ? user.email : std::string());
    field(record, "TrueName", withCredentialToken ? user.trueName : std::string());
    field(record, "Address", withCredentialToken ? user.address : std::string());
    field(record, "Phone", withCredentialToken ? user.phone : std::string());
    field(record, "CreateTime", formatTime(user.createdAt));
    field(record, "AskCount", user.askCount);
    field(record, "ReplyCount", user.replyCount);
    field(record, "Role", std::int64_t{user.role});
    field(record, "Leader", user.leader);
    field(record, "Level", std::int64_t{user.level});
    return serialise(document);
}

// Experts carry Points and Specialty besides the contact fields, eight in all.
std::string expertListDocument(const std::vector<PersonRecord>& experts) {
    pugi::xml_document document;
    auto root = document.append_child(kRootName);
    for (const auto& expert : experts) {
        auto record = root.append_child("User");
        field(record, "PKID", expert.id);
        field(record, "UserName", expert.name);
        field(record, "NickName", expert.nick);
        field(record, "Points", expert.points);
        field(record, "Face", std::int64_t{expert.face});
        field(record, "Credit", expert.credit);
        field(record, "Level", std::int64_t{expert.level});
        field(record, "Specialty", std::int64_t{expert.specialty});
    }
    return serialise(document);
}

std::string contactListDocument(const std::vector<PersonRecord>& contacts) {
    pugi::xml_document document;
    auto root = document.append_child(kRootName);
    for (const auto& contact : contacts) {
        contactFields(root.append_child("User"), contact);
    }
    return serialise(document);
}

// Each record names only its sender; the receiver is not written.
std::string messageDocument(const std::vector<MessageRecord>& messages) {
    pugi::xml_document document;
    auto root = document.append_child(kRootName);
    for (const auto& message : messages) {
        auto record = root.append_child("Message");
        field(record, "FromID", message.fromId);
        field(record, "Text", message.text);
        field(record, "FromName", message.fromName);
        field(record, "FromNick", message.fromNick);
        field(record, "Face", std::int64_t{message.fromFace});
        field(record, "Credit", message.fromCredit);
        field(record, "SentTime", formatTime(message.sentAt));
    }
    return serialise(document);
}

// The same userId is repeated in every record, one record per forum score; no scores gives the
// root alone.
std::string scoreDocument(std::int64_t userId, const std::vector<ScoreRecord>& scores) {
    pugi::xml_document document;
    auto root = document.append_child(kRootName);
    for (const auto& score : scores) {
        auto record = root.append_child("User");
        field(record, "UserID", userId);
        field(record, "Score", score.score);
        field(record, "Forum", forumName(score.forumId));
        field(record, "Level", std::int64_t{score.level});
    }
    return serialise(document);
}

// One ForumReply record per reply, in the page's order.
std::string replyListDocument(const ReplyPage& page) {
    pugi::xml_document document;
    auto root = document.append_child(kRootName);
    for (const auto& reply : page.rows) {
        auto record = root.append_child("ForumReply");
        field(record, "ID", reply.id);
        field(record, "PostID", reply.threadId);
        field(record, "UserID", reply.userId);
        field(record, "UserName", reply.userName);
        field(record, "NickName", reply.nick);
        field(record, "Content", reply.content);
        field(record, "ReplyTime", formatTime(reply.postedAt));
        field(record, "AwardedPoints", reply.awarded);
    }
    return serialise(document);
}

} // namespace lumora
