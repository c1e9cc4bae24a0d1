/*
 * Holds the arithmetic of thread-list paging and builds the address of a thread page. The page
 * count rounds the total up to whole pages of ForumService::kThreadPageSize. Button states follow
 * from the 1-based page index, and Go to accepts only 1..pages.
 */
#include "forum/ThreadPaging.h"

#include "platform/BuildConfig.h"
#include "service/ResultDocument.h"
#include "session/ForumService.h"

namespace {

constexpr QStringView kShowPostPath = u"/Lumora/Web/ShowPost.aspx";
constexpr QStringView kEndPostPath = u"/Lumora/Web/EndPost.aspx";

} // namespace

namespace paging {

int pageCount(int totalCount) {
    if (totalCount <= 0)
        return 0;
    // With a page size s, a total of s gives 1 page and a total of s+1 gives 2.
    return (totalCount - 1) / ForumService::kThreadPageSize + 1;
}

QString pageCountText(int pages) {
    return QStringLiteral("Total %1 page(s)").arg(pages);
}

ButtonStates buttonStates(int pageIndex, int pages) {
    // Page 1 disables First and Previous; the last page disables Next and Last; with no pages,
    // page 1 disables both pairs.
    return {pageIndex >= 2, pageIndex < pages};
}

int pageNumber(const QString& editText) {
    return atoiLike(editText);
}

std::optional<int> goToPage(const QString& editText, int pages) {
    const int page = pageNumber(editText);
    // The text "0" or a number above pages is rejected; with 0 pages, every number is rejected.
    if (page < 1 || page > pages)
        return std::nullopt;
    return page;
}

} // namespace paging

QUrl threadPageAddress(bool awardPage, const QString& columnId, const QString& postId, int userId,
                       const QString& password) {
    QUrl url(platform::serviceAddress(awardPage ? kEndPostPath : kShowPostPath));
    // Encoded in full: a '&' or '#' in a password or a cell must stay inside its value.
    const auto encoded = [](const QString& value) { return QUrl::toPercentEncoding(value); };
    // The user id is a number, so it needs no escaping.
    const QByteArray query = "ForumID=" + encoded(columnId) + "&PostID=" + encoded(postId) +
                             "&USRID=" + QByteArray::number(userId) +
                             "&USRPSW=" + encoded(password);
    // StrictMode treats the built query as already encoded, so the percent escapes are kept as
    // they are.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}
