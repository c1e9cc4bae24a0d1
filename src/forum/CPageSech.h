#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ThreadBoard;

/** @short The search panel: threads found by number, by a key word within one column, or by
 *  author, one page at a time, and the found thread in the browser beneath the list.
 *
 * Every search goes through RunSearch, which remembers the search it loaded, so that the
 * paging buttons and the "Search Thread" command go on from it.
 */
class CPageSech : public QWidget {
    Q_OBJECT
public:
    /// The kinds of search, as RunSearch takes them.
    enum class SearchKind : int { ById = 1, ByKeyWord = 2, ByAuthor = 3 };
    /// The thread number the panel offers at first.
    static constexpr int kInitialThreadId = 6;

    explicit CPageSech(QWidget* parent = nullptr);
    ~CPageSech() override;

    /// Loads one page of a search: the thread number (by number), the column (by key word)
    /// or kAuthorSearchForum (by author), with the key word or author name. False when the
    /// server did not answer; the screen and the last search then stay as they were.
    bool RunSearch(int pageIndex, int number, const QString& text, SearchKind kind);
    /// The "Search Thread" command: the last search's text as a key word in the category
    /// chosen now.
    void SearchThread();

    ThreadBoard* board() const { return m_board; }
    QLineEdit* threadIdEdit() const { return m_threadId; }
    QLineEdit* keyWordEdit() const { return m_keyWord; }
    QComboBox* categoryCombo() const { return m_category; }
    QLineEdit* authorEdit() const { return m_author; }
    QPushButton* searchByIdButton() const { return m_byId; }
    QPushButton* searchByKeyWordButton() const { return m_byKeyWord; }
    QPushButton* searchByAuthorButton() const { return m_byAuthor; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// One search as the paging buttons repeat it.
    struct Search {
        SearchKind kind = SearchKind::ByKeyWord;
        int number = 0;
        QString text;
    };

    void createSearchControls();
    /// Page 1 of a new search; its page numbering starts again once the server answered.
    void newSearch(int number, const QString& text, SearchKind kind);
    void OnSearchById();
    void OnSearchByKeyWord();
    void OnSearchByAuthor();
    void onResultActivated();
    /// The ColumnID of the category chosen in the combo.
    int chosenColumn() const;
    void showMessage(const char* text);

    ThreadBoard* m_board = nullptr;
    QGroupBox* m_idGroup = nullptr;
    QLabel* m_threadIdLabel = nullptr;
    QLineEdit* m_threadId = nullptr;
    QPushButton* m_byId = nullptr;
    QGroupBox* m_keyWordGroup = nullptr;
    QLabel* m_keyWordLabel = nullptr;
    QLineEdit* m_keyWord = nullptr;
    QLabel* m_categoryLabel = nullptr;
    QComboBox* m_category = nullptr;
    QPushButton* m_byKeyWord = nullptr;
    QGroupBox* m_authorGroup = nullptr;
    QLabel* m_authorLabel = nullptr;
    QLineEdit* m_author = nullptr;
    QPushButton* m_byAuthor = nullptr;
    QLabel* m_boardLabel = nullptr;
    Search m_last;
    bool m_fitted = false;
};
