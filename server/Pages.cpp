/*
 * Builds the HTML replies of the web host: a question page, the award form and its submission, an
 * administration sign-in, and fixed information pages. Every page that concerns a thread first
 * goes through visit, which checks the user ID and token in the address against the store and
 * loads the thread, or returns the refusal page instead. Texts from the store and the request are
 * passed through escapeHtml before they go into markup, and htmlPage wraps each body with the
 * shared style sheet. The award form writes award_ fields that endPostSubmit parses into a map,
 * and the store then decides whether the award is accepted.
 */
#include "Pages.h"

#include "Catalogue.h"
#include "Passwords.h"
#include "Rules.h"

#include <charconv>
#include <set>

namespace lumora {

namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kShowPostPath[] = "/Lumora/Web/ShowPost.aspx";
constexpr char kEndPostPath[] = "/Lumora/Web/EndPost.aspx";
// Each award input is named with this prefix followed by the replier's user ID, for example
// award_42; endPostForm writes these names and endPostSubmit reads them back.
constexpr char kAwardFieldPrefix[] = "award_";
// Limits how many award fields one submission may carry: once 200 entries are parsed, any further
// award field makes endPostSubmit refuse the whole form.
constexpr std::size_t kMaxAwardFields = 200;

constexpr char kStyle[] = R"css(
body{margin:0;font-family:Verdana,Arial,sans-serif;font-size:14px;color:#222;background:#eef2f7}
header{background:#2b5797;color:#fff;padding:12px 24px}
header a{color:#fff;text-decoration:none;font-weight:bold;font-size:18px}
main{max-width:860px;margin:20px auto;padding:0 16px}
.card{background:#fff;border:1px solid #cdd6e3;border-radius:6px;padding:16px 20px;margin-bottom:14px}
h1{font-size:20px;margin:0 0 8px}
.meta{color:#667;font-size:12px;margin-bottom:10px}
.content{white-space:pre-wrap;line-height:1.5}
.reply h2{font-size:14px;margin:0 0 6px;color:#2b5797}
.award{color:#1b7a2f;font-weight:bold}
.notice{border-left:4px solid #c0392b}
.ok{border-left:4px solid #1b7a2f}
table{border-collapse:collapse}
td,th{padding:6px 10px;text-align:left;border-bottom:1px solid #e3e8ef}
input[type=number]{width:80px}
button,input[type=submit]{background:#2b5797;color:#fff;border:0;border-radius:4px;padding:6px 16px}
footer{text-align:center;color:#889;font-size:12px;margin:24px}
)css";

// Only the title is escaped here; body is inserted as it is, so callers must pass markup that is
// already escaped.
HttpReply htmlPage(int status, std::string_view title, const std::string& body) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<title>";
    html += escapeHtml(title);
    html += "</title><style>";
    html += kStyle;
    html += "</style></head><body><header><a href=\"/\">Lumora Forum</a></header><main>";
    html += body;
    html += "</main><footer>Lumora reference service</footer></body></html>\n";
    return {status, kHtml, std::move(html)};
}

/** A link on a page: an address already escaped for an attribute, and its plain label. */
struct Link {
    std::string href;
    std::string_view label;
};

// The title, text and label are escaped, but link->href is inserted as given, which is why Link
// carries an address already escaped. The card class "notice" draws the red border and "ok" draws
// the green one.
HttpReply messagePage(int status, std::string_view title, std::string_view text,
                      const char* cardClass = "notice", const std::optional<Link>& link = {}) {
    std::string body = std::string("<div class=\"card ") + cardClass + "\"><h1>" +
                       escapeHtml(title) + "</h1><p>" + escapeHtml(text) + "</p>";
    if (link) {
        body += "<p><a href=\"" + link->href + "\">" + escapeHtml(link->label) + "</a></p>";
    }
    return htmlPage(status, title, body + "</div>");
}

// Returns a pointer into parameters, or null when the name is absent. If the name appears more
// than once, multimap::find may return any one of those values.
const std::string* parameter(const PageParameters& parameters, const std::string& name) {
    const auto it = parameters.find(name);
    return it == parameters.end() ? nullptr : &it->second;
}

// Accepts only a whole signed decimal that fits in 64 bits: "42" gives 42, while null, "", " 42",
// "+42" and "42x" all give nullopt, because from_chars takes no sign or space and ptr must reach
// the end.
std::optional<std::int64_t> number(const std::string* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto* end = text->data() + text->size();
    const auto [ptr, error] = std::from_chars(text->data(), end, value);
    if (text->empty() || error != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// Gives a display path such as "forum - group - caption", or an empty string when the column ID is
// unknown.
std::string columnPath(int columnId) {
    const auto* column = findColumn(columnId);
    if (column == nullptr) {
        return {};
    }
    return std::string(forumName(forumOfColumn(columnId))) + " - " + std::string(column->group) +
           " - " + std::string(column->caption);
}

std::string hiddenField(std::string_view name, std::string_view value) {
    return "<input type=\"hidden\" name=\"" + escapeHtml(name) + "\" value=\"" + escapeHtml(value) +
           "\">";
}

// Gives an href value that carries the viewer's ID and token, so the linked page passes visit. The
// separators are already written as &amp; and the token is escaped, because the result goes
// straight into an attribute.
std::string pageAddress(const char* path, const ThreadDetail& thread, const UserRecord& viewer) {
    return std::string(path) + "?ForumID=" + std::to_string(thread.columnId) +
           "&amp;PostID=" + std::to_string(thread.id) + "&amp;USRID=" + std::to_string(viewer.id) +
           "&amp;USRPSW=" + escapeHtml(viewer.token);
}

std::string questionCard(const ThreadDetail& thread) {
    std::string html = "<div class=\"card\"><h1>" + escapeHtml(thread.title) + "</h1>";
    html +=
        "<div class=\"meta\">" + escapeHtml(columnPath(thread.columnId)) + " &middot; asked by " +
        escapeHtml(thread.authorName) + " (" + escapeHtml(thread.authorNick) + ") &middot; " +
        escapeHtml(formatTime(thread.postedAt)) + " UTC &middot; " + std::to_string(thread.points) +
        " points &middot; " + (thread.ended ? "closed" : "open") + "</div>";
    html += "<div class=\"content\">" + escapeHtml(thread.content) + "</div></div>";
    return html;
}

} // namespace

// Replaces the five characters that could close an element or a quoted attribute; every other
// byte, including UTF-8 sequences, is copied as it is. For example, a<"b" becomes
// a&lt;&quot;b&quot;.
std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Holds the store by reference for the life of this object; now is fixed when it is built and is
// passed to the store as the award time.
Pages::Pages(ForumStore& store, std::int64_t now)
    : m_store(store)
    , m_now(now) {}

// The user is checked before the post ID is even looked at, so a wrong login gets 403 even when
// the thread is missing. A PostID that is absent or not a number gives 404, just like an unknown
// thread.
std::variant<Pages::Visit, HttpReply> Pages::visit(const PageParameters& parameters) {
    const auto userId = number(parameter(parameters, "USRID"));
    const auto* token = parameter(parameters, "USRPSW");
    const auto postId = number(parameter(parameters, "PostID"));
    std::optional<UserRecord> viewer;
    if (userId && token != nullptr) {
        viewer = m_store.userById(*userId);
    }
    // When viewer is set, token cannot be null, because the user is only looked up when both the
    // ID and the token are present.
    if (!viewer || !sameSecret(*token, viewer->token)) {
        return messagePage(403, "Access denied",
                           "The user ID or password in this address is wrong. Please log in "
                           "again with the Kestrix client.");
    }
    const auto thread = postId ? m_store.thread(*postId) : std::nullopt;
    if (!thread) {
        return messagePage(404, "Thread not found", "There is no thread with this number.");
    }
    return Visit{*viewer, *thread};
}

HttpReply Pages::showPost(const PageParameters& query) {
    auto checked = visit(query);
    if (auto* refusal = std::get_if<HttpReply>(&checked)) {
        return std::move(*refusal);
    }
    const auto& [viewer, thread] = std::get<Visit>(checked);
    std::string body = questionCard(thread);
    const auto replies = m_store.replies(thread.id, kMaxRepliesShown, 1);
    // The count is taken from replies.total: 1 gives "1 reply", and 0 or 2 give "replies".
    body += "<div class=\"meta\">" + std::to_string(replies.total) + " repl" +
            (replies.total == 1 ? "y" : "ies") + "</div>";
    for (const auto& reply : replies.rows) {
        body += "<div class=\"card reply\"><h2>" + escapeHtml(reply.userName) + " (" +
                escapeHtml(reply.nick) + ")</h2><div class=\"meta\">" +
                escapeHtml(formatTime(reply.postedAt)) + " UTC";
        if (reply.awarded > 0) {
            body += " &middot; <span class=\"award\">awarded " + std::to_string(reply.awarded) +
                    " points</span>";
        }
        body += "</div><div class=\"content\">" + escapeHtml(reply.content) + "</div></div>";
    }
    // Only the asker of an open question sees the award link. endPostForm checks ownership again,
    // because the address can be typed by hand.
    if (viewer.id == thread.userId && !thread.ended) {
        body += "<p><a href=\"" + pageAddress(kEndPostPath, thread, viewer) +
                "\">Award the points of this question</a></p>";
    }
    return htmlPage(200, thread.title, body);
}

HttpReply Pages::endPostForm(const PageParameters& query) {
    auto checked = visit(query);
    if (auto* refusal = std::get_if<HttpReply>(&checked)) {
        return std::move(*refusal);
    }
    const auto& [viewer, thread] = std::get<Visit>(checked);
    if (viewer.id != thread.userId) {
        return messagePage(403, "Not your question",
                           "Only the user who asked this question can award its points.");
    }
    std::string body = questionCard(thread);
    // A closed question is shown with a notice and status 200 instead of the form.
    if (thread.ended) {
        body += "<div class=\"card notice\"><p>This question is closed; its points have been "
                "awarded.</p></div>";
        return htmlPage(200, "Award points", body);
    }
    const auto replies = m_store.replies(thread.id, kMaxRepliesShown, 1);
    std::string rows;
    std::set<std::int64_t> listed;
    for (const auto& reply : replies.rows) {
        // The asker's own replies are skipped, and set::insert lets each other replier in only
        // once however many replies he wrote, so each user ID gets one award field.
        if (reply.userId == thread.userId || !listed.insert(reply.userId).second) {
            continue;
        }
        // The max attribute only limits the browser's input box; the store still checks the points
        // when the form is submitted.
        rows += "<tr><td>" + escapeHtml(reply.userName) + " (" + escapeHtml(reply.nick) +
                ")</td><td><input type=\"number\" min=\"0\" max=\"" +
                std::to_string(thread.points) + "\" value=\"0\" name=\"" + kAwardFieldPrefix +
                std::to_string(reply.userId) + "\"></td></tr>";
    }
    // The hidden fields repeat the address parameters so that the posted form passes visit in
    // endPostSubmit.
    body += "<div class=\"card\"><h1>Award points</h1><form method=\"post\" action=\"" +
            std::string(kEndPostPath) + "\">" +
            hiddenField("ForumID", std::to_string(thread.columnId)) +
            hiddenField("PostID", std::to_string(thread.id)) +
            hiddenField("USRID", std::to_string(viewer.id)) + hiddenField("USRPSW", viewer.token);
    body += "<p>Share up to " + std::to_string(thread.points) +
            " points among the repliers. Points you do not give go back to you, and the "
            "question is closed.</p>";
    if (rows.empty()) {
        body += "<p>Nobody has replied yet.</p>";
    } else {
        body += "<table><tr><th>Replier</th><th>Points</th></tr>" + rows + "</table>";
    }
    body += "<p><input type=\"submit\" value=\"Close the question\"></p></form></div>";
    return htmlPage(200, "Award points", body);
}

HttpReply Pages::endPostSubmit(const PageParameters& form) {
    auto checked = visit(form);
    if (auto* refusal = std::get_if<HttpReply>(&checked)) {
        return std::move(*refusal);
    }
    const auto& [viewer, thread] = std::get<Visit>(checked);
    // Each answer links onward, so a browser without a back button is not left stuck.
    const Link backToForm{pageAddress(kEndPostPath, thread, viewer), "Back to the award form"};
    const Link toQuestion{pageAddress(kShowPostPath, thread, viewer), "Back to the question"};
    std::map<std::int64_t, std::int64_t> awards;
    // Only fields with the award_ prefix are read; the hidden login fields and the submit button
    // are skipped.
    for (const auto& [name, value] : form) {
        if (!name.starts_with(kAwardFieldPrefix)) {
            continue;
        }
        // sizeof counts the terminating null, so the minus one strips exactly the six prefix
        // characters: award_42 leaves 42.
        const std::string idText = name.substr(sizeof(kAwardFieldPrefix) - 1);
        const auto replierId = number(&idText);
        // An empty box counts as 0 points. A value that does not parse, a repeated replier ID, or
        // going over the cap refuses the whole form before the store is called. Negative numbers
        // pass this step and are left to the store.
        const auto points = value.empty() ? std::optional<std::int64_t>(0) : number(&value);
        if (!replierId || !points || awards.size() >= kMaxAwardFields ||
            !awards.emplace(*replierId, *points).second) {
            return messagePage(400, "Award refused", "The award form was not filled in right.",
                               "notice", backToForm);
        }
    }
    // The store decides the outcome, and each case maps to its own status; BadPoints and OverAward
    // share one message because both break the same stated limit.
    switch (m_store.award(thread.id, viewer.id, awards, m_now)) {
    case AwardOutcome::Done:
        break;
    case AwardOutcome::NoThread:
        return messagePage(404, "Thread not found", "There is no thread with this number.");
    case AwardOutcome::NotAsker:
        return messagePage(403, "Not your question",
                           "Only the user who asked this question can award its points.");
    case AwardOutcome::AlreadyEnded:
        return messagePage(409, "Already awarded",
                           "This question was closed before; its points cannot be awarded "
                           "twice.",
                           "notice", toQuestion);
    case AwardOutcome::NotReplier:
        return messagePage(400, "Award refused", "Points can only go to users who replied.",
                           "notice", backToForm);
    case AwardOutcome::BadPoints:
    case AwardOutcome::OverAward:
        return messagePage(400, "Award refused",
                           "The points given must not be negative and must not add up to "
                           "more than the " +
                               std::to_string(thread.points) + " points of the question.",
                           "notice", backToForm);
    case AwardOutcome::Failed:
        return messagePage(500, "Award failed", "The award could not be stored; nothing changed.");
    }
    // Adds up the parsed awards for the confirmation: on a 100-point question with awards of 30
    // and 20, the page reads "You gave 50 of 100 points".
    std::int64_t given = 0;
    for (const auto& [replier, points] : awards) {
        given += points;
    }
    return messagePage(200, "Points awarded",
                       "You gave " + std::to_string(given) + " of " +
                           std::to_string(thread.points) +
                           " points; the rest went back to you. The question is now closed.",
                       "ok", toQuestion);
}

// When submitted is false, this shows the empty form. When it is true, it accepts only a known
// user whose password verifies and whose role number is below kOrdinaryRole; every failure gives
// the same message, so the reply does not show which check failed.
HttpReply Pages::adminLogin(const PageParameters& form, bool submitted) {
    std::string body = "<div class=\"card\"><h1>Administration</h1>";
    if (submitted) {
        const auto* name = parameter(form, "UserName");
        const auto* password = parameter(form, "Password");
        const auto user = name != nullptr ? m_store.userByName(*name) : std::nullopt;
        const bool valid = user && password != nullptr &&
                           verifyPassword(user->passwordHash, *password) &&
                           user->role < kOrdinaryRole;
        if (!valid) {
            return messagePage(403, "Sign-in refused",
                               "Wrong user name or password, or the account has no "
                               "administration rights.");
        }
        return messagePage(200, "Signed in",
                           "Welcome, " + user->name +
                               ". This reference service has no administration tasks.",
                           "ok");
    }
    body += "<form method=\"post\" action=\"/Lumora/Web/Admin/login.aspx\"><table>"
            "<tr><td>User name</td><td><input name=\"UserName\" maxlength=\"16\"></td></tr>"
            "<tr><td>Password</td><td><input name=\"Password\" type=\"password\" "
            "maxlength=\"64\"></td></tr></table><p><input type=\"submit\" value=\"Sign in\">"
            "</p></form></div>";
    return htmlPage(200, "Administration", body);
}

HttpReply Pages::home() {
    return htmlPage(200, "Lumora Forum",
                    "<div class=\"card\"><h1>Welcome to the Lumora forum</h1><p>Ask computer "
                    "questions and let experts answer them for points: Software, Hardware, Game "
                    "and Programming.</p><ul><li><a href=\"/Kestrix/Download.htm\">Download "
                    "Kestrix</a>, the desktop client</li><li><a "
                    "href=\"/Kestrix/Help.htm\">Help</a></li><li><a "
                    "href=\"/Kestrix/GetPoints.htm\">How to get points</a></li></ul></div>");
}

HttpReply Pages::getPoints() {
    // The figures on this page come from the shared constants, so the page follows any change to
    // those values.
    return htmlPage(
        200, "Getting points",
        "<div class=\"card\"><h1>Getting points</h1><p>A new account starts with " +
            std::to_string(kNewUserPoints) + " points and a credit of " +
            std::to_string(kNewUserCredit) +
            ".</p><ul><li>Each reply to somebody else's "
            "question earns " +
            std::to_string(kReplyRewardPoints) +
            " point.</li><li>When an asker closes a question, the points he gives you are "
            "yours and count toward your score and level in that forum.</li><li>Points of "
            "your own question that you do not give away come back to you when you close "
            "it.</li></ul></div>");
}

HttpReply Pages::help() {
    return htmlPage(
        200, "Kestrix help",
        "<div class=\"card\"><h1>Kestrix help</h1><p>Log in with your user name and password, "
        "choose a forum tab and double-click a category to list its questions. Double-click a "
        "question to read it; use Answer to reply.</p><p>A question carries 40 to 200 points, "
        "which are reserved from your usable points, and needs a credit of at least " +
            std::to_string(kMinCreditToAsk) +
            ". Use Award Points to close your question and share its points among the "
            "repliers.</p><p>Chat with the repliers of your question, and with the online "
            "experts when it carries 100 points or more.</p></div>");
}

HttpReply Pages::download() {
    return htmlPage(200, "Download Kestrix",
                    "<div class=\"card\"><h1>Download Kestrix</h1><p>The newest version of the "
                    "desktop client.</p><p><a href=\"/Kestrix/download/Kestrix.exe\">"
                    "Kestrix.exe</a></p></div>");
}

// Returns plain bytes without the HTML wrapper, so the browser saves them as a file.
HttpReply Pages::downloadFile() {
    return {200, "application/octet-stream",
            "This is a placeholder for the Kestrix installer of the reference service.\n"};
}

// Wraps any status in the standard notice card; the same status is used for the reply and shown in
// its text.
HttpReply Pages::errorPage(int status) {
    return messagePage(status, "Request refused",
                       "The server could not accept this request (HTTP status " +
                           std::to_string(status) + ").");
}

HttpReply Pages::notFound() {
    return messagePage(404, "Not found", "There is no page at this address.");
}

} // namespace lumora
