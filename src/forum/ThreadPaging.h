#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/** @short The arithmetic of a paged thread list and the address of a thread page, shared by
 *  the forum and search panels. */
namespace paging {

/// The smallest whole number not below totalCount / page size; 0 for no threads.
int pageCount(int totalCount);
/// "Total N page(s)".
QString pageCountText(int pages);

/// Which paging buttons a loaded page enables.
struct ButtonStates {
    bool firstAndPrevious = false; ///< from page 2 on
    bool nextAndLast = false;      ///< before the last page
};
ButtonStates buttonStates(int pageIndex, int pages);

/// The number in a page-number edit, read like atoi.
int pageNumber(const QString& editText);
/// The page "Go to" loads: the edit's number when it lies in 1..pages.
std::optional<int> goToPage(const QString& editText, int pages);

} // namespace paging

/// The thread page of the service host: EndPost.aspx (where the asker awards points) or
/// ShowPost.aspx, for the thread's column and number, with the user's ID and password.
/// Every value is percent-encoded, so no text of a list cell can add a query key.
QUrl threadPageAddress(bool awardPage, const QString& columnId, const QString& postId, int userId,
                       const QString& password);
