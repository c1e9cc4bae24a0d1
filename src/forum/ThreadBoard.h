#pragma once

#include "session/ForumService.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CWebBrowser2;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ThreadListView;

/// The control ids and styles of one panel's thread board.
struct ThreadBoardSpec {
    int list;
    int first;
    int previous;
    int current;
    int next;
    int last;
    int pageCount;
    int pageEdit;
    int goTo;
    int hiddenEdit;
    const char* lastHeader;  ///< header of the hidden ColumnID column
    bool alternateRows;      ///< odd rows light grey
    bool pageLabelEnabled;   ///< otherwise the page-count label is grey
    bool pageEditDigitsOnly; ///< the page-number edit takes digits only
};

/** @short The paged thread list that the forum and search panels share: the list, the
 *  browser in the same place, the paging buttons and the page-number edits.
 *
 * The board creates its controls on the panel (the panel places them) and runs the steps
 * every list load ends with, and the paging buttons, which ask the panel to load a page.
 */
class ThreadBoard : public QObject {
    Q_OBJECT
public:
    /// Loads one page of the panel's current list.
    using PageLoader = std::function<void(int pageIndex)>;
    /// Whether the paging buttons may load now.
    using PagingGate = std::function<bool()>;

    ThreadBoard(const ThreadBoardSpec& setup, QWidget* panel, PageLoader loader,
                PagingGate gate = {});

    /// The first step of every load: the list comes back in front of the browser.
    void beginLoad();
    /// Shows the outcome of a list call for the page: the failure message, or the page
    /// count, the buttons and the rows (or the message of an empty list).
    void showPage(const std::optional<ThreadPage>& page, int pageIndex);
    /// Both page-number edits back to page 1, as a new list starts.
    void resetPageNumbers();
    /// The cells of the first selected row; nothing when no row is selected.
    std::optional<QStringList> selectedThread() const;
    /// Hides the list and shows the address in the browser beneath it.
    void openThread(const QUrl& address);
    /// Places the list, the browser and the paging controls for the panel's client size, as
    /// the forum and search panels do alike but for the page-count label's left edge (a
    /// fraction of the width). The first real size also fixes the list's columns and rows.
    void layOut(const QSize& panel, double pageCountLeft);

    ThreadListView* list() const { return m_list; }
    CWebBrowser2* browser() const { return m_browser; }
    QPushButton* firstButton() const { return m_first; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* currentButton() const { return m_current; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* lastButton() const { return m_last; }
    QPushButton* goToButton() const { return m_goTo; }
    QLabel* pageCountLabel() const { return m_pageCount; }
    QLineEdit* pageEdit() const { return m_pageEdit; }
    QLineEdit* hiddenPageEdit() const { return m_hiddenEdit; }
    int totalCount() const { return m_totalCount; }

private:
    void onFirst();
    void onPrevious();
    void onNext();
    void onLast();
    void onGoTo();
    void onCurrent();
    /// Sets both page-number edits to the page and loads it.
    void loadNumbered(int page);
    bool pagingAllowed() const;
    void showMessage(const char* text);

    QWidget* m_panel;
    PageLoader m_loader;
    PagingGate m_gate;
    ThreadListView* m_list;
    CWebBrowser2* m_browser;
    QPushButton* m_first;
    QPushButton* m_previous;
    QPushButton* m_current;
    QPushButton* m_next;
    QPushButton* m_last;
    QPushButton* m_goTo;
    QLabel* m_pageCount;
    QLineEdit* m_pageEdit;
    QLineEdit* m_hiddenEdit;
    int m_totalCount = 0;
    bool m_fitted = false;
};
