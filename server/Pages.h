#pragma once

#include "ForumStore.h"

#include <map>
#include <string>
#include <variant>

namespace lumora {

struct HttpReply {
    int status = 200;
    std::string contentType;
    std::string body;
};

using PageParameters = std::multimap<std::string, std::string>;

/** @short The web pages of the service host, built on one store for one request. */
class Pages {
public:
    Pages(ForumStore& store, std::int64_t now);

    HttpReply showPost(const PageParameters& query);
    HttpReply endPostForm(const PageParameters& query);
    HttpReply endPostSubmit(const PageParameters& form);
    HttpReply adminLogin(const PageParameters& form, bool submitted);

    static HttpReply home();
    static HttpReply getPoints();
    static HttpReply help();
    static HttpReply download();
    static HttpReply downloadFile();
    static HttpReply notFound();
    static HttpReply errorPage(int status);

private:
    struct Visit {
        UserRecord viewer;
        ThreadDetail thread;
    };
    /** The thread and the user named by the page address, or the refusal page. */
    std::variant<Visit, HttpReply> visit(const PageParameters& parameters);

    ForumStore& m_store;
    std::int64_t m_now;
};

/** Text made safe for HTML element content and attribute values. */
std::string escapeHtml(std::string_view text);

} // namespace lumora
