#pragma once

#include "ForumStore.h"

#include <optional>
#include <string>
#include <vector>

namespace lumora {

// The XML documents carried inside string results. Records sit under a NewDataSet root; the
// client reads fields by position, so every field is written, in this order, even if empty.

/** ForumPosts records, 7 fields: ID, Title, Author, Points, Replies, Posted, ColumnID. */
std::string threadListDocument(const ThreadPage& page);
/** One ForumPost record of 23 fields (none for an unknown thread). */
std::string threadDocument(const std::optional<ThreadDetail>& thread);
/** One User record of 18 fields; the credential token only for the account's owner. */
std::string userDocument(const UserRecord& user, bool withCredentialToken);
/** User records, 8 fields: PKID, UserName, NickName, Points, Face, Credit, Level, Specialty. */
std::string expertListDocument(const std::vector<PersonRecord>& experts);
/** User records, 6 fields: PKID, UserName, NickName, Face, Credit, Level. */
std::string contactListDocument(const std::vector<PersonRecord>& contacts);
/** Message records, 7 fields: FromID, Text, FromName, FromNick, Face, Credit, SentTime. */
std::string messageDocument(const std::vector<MessageRecord>& messages);
/** User records, 4 fields: UserID, Score, Forum, Level. */
std::string scoreDocument(std::int64_t userId, const std::vector<ScoreRecord>& scores);
/** ForumReply records, 8 fields: ID, PostID, UserID, UserName, NickName, Content,
 *  ReplyTime, AwardedPoints. */
std::string replyListDocument(const ReplyPage& page);

} // namespace lumora
