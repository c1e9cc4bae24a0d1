// What a forum client reads from the demo forum: column pages, the four personal lists and the
// online experts of each forum, with the requests the client makes.
#include "DemoServerTest.h"
#include "SoapCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using soaptest::call;
using soaptest::output;
using soaptest::records;

namespace {

// Every request here sends this page size, and the expected row counts in the column test come
// from it.
constexpr int kPageSize = 15;

struct ListPage {
    // Starts at -1 until listPage fills it with the parsed count.
    int total = -1;
    std::vector<soaptest::Record> rows;
};

ListPage listPage(std::uint16_t port, const std::string& operation, const std::string& parameters) {
    const auto answer = call(port, operation, parameters);
    EXPECT_EQ(answer.status, 200) << operation << ": " << answer.body;
    // A '0' is put in front of the count text, so a missing count reads as 0 instead of making
    // stoi throw. '39' becomes '039', which parses as 39.
    return {std::stoi("0" + output(answer, "totalCount")),
            records(output(answer, operation + "Result"), "ForumPosts")};
}

// Column pages call their index currentPageIndex, while the personal lists use pageIndex.
ListPage columnPage(std::uint16_t port, int column, int page) {
    return listPage(port, "GetForumPostListByColumn",
                    "<forumColumnID>" + std::to_string(column) + "</forumColumnID><pageSize>" +
                        std::to_string(kPageSize) + "</pageSize><currentPageIndex>" +
                        std::to_string(page) + "</currentPageIndex>");
}

ListPage personalPage(std::uint16_t port, const std::string& operation, const std::string& userId,
                      int page, int groupId = 1) {
    return listPage(port, operation,
                    "<userID>" + userId + "</userID><pageSize>" + std::to_string(kPageSize) +
                        "</pageSize><pageIndex>" + std::to_string(page) + "</pageIndex><GroupID>" +
                        std::to_string(groupId) + "</GroupID>");
}

std::string userId(std::uint16_t port, const std::string& name, const std::string& password) {
    const auto users = records(
        output(call(port, "GetUserByUserName",
                    "<userName>" + name + "</userName><password>" + password + "</password>"),
               "GetUserByUserNameResult"),
        "User");
    // The user id is the first field of the first User record. The function answers an empty
    // string when the answer holds no User record.
    return users.empty() ? std::string() : users[0].values[0];
}

// Takes the second field of each row, the title; repeated titles collapse in the set.
std::set<std::string> titles(const ListPage& page) {
    std::set<std::string> found;
    for (const auto& row : page.rows) {
        found.insert(row.values[1]);
    }
    return found;
}

// Reads up to 100 replies from the first page and looks for the name in the fourth field of each.
bool repliedIn(std::uint16_t port, const std::string& postId, const std::string& userName) {
    const auto answer = call(port, "GetForumReplyListByPostID",
                             "<postID>" + postId +
                                 "</postID><pageSize>100</pageSize>"
                                 "<pageIndex>1</pageIndex>");
    for (const auto& reply :
         records(output(answer, "GetForumReplyListByPostIDResult"), "ForumReply")) {
        if (reply.values[3] == userName) {
            return true;
        }
    }
    return false;
}

} // namespace

class DemoForum : public SharedDemoServerTest {};

struct BusyColumn {
    int column;
    int total;
    int pages;
};

TEST_F(DemoForum, pages_each_busy_column_newest_first_with_the_whole_count) {
    // Column 1 holds 39 posts over 3 pages and column 31 holds 21 over 2. The loop asks for one
    // page past the last.
    for (const auto& busy : {BusyColumn{1, 39, 3}, BusyColumn{31, 21, 2}}) {
        SCOPED_TRACE(busy.column);
        std::vector<std::string> posted;
        std::set<std::string> ids;
        for (int page = 1; page <= busy.pages + 1; ++page) {
            const auto list = columnPage(port(), busy.column, page);
            EXPECT_EQ(list.total, busy.total);
            // For 39 posts, pages 1 and 2 get 15 rows each, page 3 gets 39-30=9, and page 4 gets
            // max(0, -6)=0.
            const int expected =
                std::max(0, std::min(kPageSize, busy.total - (page - 1) * kPageSize));
            EXPECT_EQ(static_cast<int>(list.rows.size()), expected) << "page " << page;
            for (const auto& row : list.rows) {
                ASSERT_EQ(row.values.size(), 7u);
                EXPECT_EQ(row.values[6], std::to_string(busy.column));
                // insert fails on a repeated id, so no post may show on two pages. The size check
                // after the loop shows that every post appeared.
                EXPECT_TRUE(ids.insert(row.values[0]).second);
                posted.push_back(row.values[5]);
            }
        }
        EXPECT_EQ(static_cast<int>(ids.size()), busy.total);
        // The seventh field must match the column. The sixth field, read in page order, must never
        // increase, compared as strings.
        EXPECT_TRUE(std::is_sorted(posted.rbegin(), posted.rend()));
    }
}

TEST_F(DemoForum, lists_the_demo_users_questions_awards_replies_and_scores) {
    const std::string demo = userId(port(), "demo", "demo2005");
    ASSERT_FALSE(demo.empty());
    const std::set<std::string> open = {"Windows XP asks to activate again after a new mainboard",
                                        "Graphics card shows stripes after driver update",
                                        "C++ template error I cannot read <vector> & friends"};
    std::set<std::string> asked = open;
    asked.insert("Excel loses my macros when saving");

    const auto questions = personalPage(port(), "GetForumPostsByPostUserID", demo, 1);
    // There are four questions. The list of posts to award holds only the three open ones, without
    // the Excel question.
    EXPECT_EQ(questions.total, 4);
    EXPECT_EQ(titles(questions), asked);
    const auto toAward = personalPage(port(), "GetPostsByEndingUserID", demo, 1);
    EXPECT_EQ(toAward.total, 3);
    EXPECT_EQ(titles(toAward), open);
    for (const auto* list : {&questions, &toAward}) {
        for (const auto& row : list->rows) {
            // The third field is the poster's name, which is demo in both lists.
            EXPECT_EQ(row.values[2], "demo");
        }
    }

    // Threads joined fill two pages.
    const auto joined = personalPage(port(), "GetForumPostsByReplyUserID", demo, 1);
    const auto joinedRest = personalPage(port(), "GetForumPostsByReplyUserID", demo, 2);
    // 16 joined threads at 15 per page means 15 rows on page 1 and 1 on page 2, and both answers
    // carry the total 16.
    EXPECT_EQ(joined.total, 16);
    EXPECT_EQ(joined.rows.size(), 15u);
    EXPECT_EQ(joinedRest.total, 16);
    EXPECT_EQ(joinedRest.rows.size(), 1u);
    for (const auto* list : {&joined, &joinedRest}) {
        for (const auto& row : list->rows) {
            // Every joined thread must really hold a reply by demo.
            EXPECT_TRUE(repliedIn(port(), row.values[0], "demo")) << row.values[1];
        }
    }

    const auto scored = personalPage(port(), "GetForumPostsByScoreUserID", demo, 1);
    EXPECT_EQ(scored.total, 1);
    ASSERT_EQ(scored.rows.size(), 1u);
    EXPECT_EQ(scored.rows[0].values[1], "Diablo 2 save game lost after patch");
    // The scored post was asked by another user.
    EXPECT_EQ(scored.rows[0].values[2], "alice2005");

    // Every forum panel sends GroupID 1; another group gets the same list.
    EXPECT_EQ(titles(personalPage(port(), "GetPostsByEndingUserID", demo, 1, 3)), open);
    const auto beyond = personalPage(port(), "GetForumPostsByPostUserID", demo, 2);
    // Page 2 of four questions is empty but still reports the total.
    EXPECT_EQ(beyond.total, 4);
    EXPECT_TRUE(beyond.rows.empty());
}

struct ForumExperts {
    int forum;
    int firstColumn;
    int lastColumn;
    std::set<std::string> online;
};

TEST_F(DemoForum, lists_the_online_experts_of_each_forum) {
    // Each forum owns a range of columns, and an online expert's specialty must lie within its
    // forum's range.
    const std::vector<ForumExperts> forums = {
        {1, 1, 9, {"winguru", "linuxfox"}},
        {2, 10, 19, {"chipwizard", "diskdoctor"}},
        {3, 20, 30, {"questmaster", "fragqueen"}},
        {4, 31, 41, {"cppcoder", "sharpdev"}},
    };
    for (const auto& forum : forums) {
        SCOPED_TRACE(forum.forum);
        const auto answer = call(port(), "GetExpertListOnline",
                                 "<communityID>" + std::to_string(forum.forum) + "</communityID>");
        ASSERT_EQ(answer.status, 200);
        std::set<std::string> names;
        for (const auto& expert : records(output(answer, "GetExpertListOnlineResult"), "User")) {
            // Each expert has eight fields: the name at index 1, a non-empty third field, the face
            // at 4 (1 to 24), the level at 6 (1 to 10) and the specialty column at 7.
            ASSERT_EQ(expert.values.size(), 8u);
            names.insert(expert.values[1]);
            EXPECT_FALSE(expert.values[2].empty());
            const int face = std::stoi(expert.values[4]);
            const int level = std::stoi(expert.values[6]);
            const int specialty = std::stoi(expert.values[7]);
            EXPECT_TRUE(face >= 1 && face <= 24) << face;
            EXPECT_TRUE(level >= 1 && level <= 10) << level;
            EXPECT_TRUE(specialty >= forum.firstColumn && specialty <= forum.lastColumn)
                << specialty;
        }
        // Exactly these two names are online in each forum, no more and no fewer.
        EXPECT_EQ(names, forum.online);
    }
}
