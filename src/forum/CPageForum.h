#pragma once

#include "controls/OutBarOwner.h"
#include "forum/ThreadBoard.h"
#include "service/ResultDocument.h"
#include "session/ForumService.h"

#include <QWidget>

class CCategoryTreeCtrl;
class COutBarCtrl;
class QLabel;

/// What tells the four forum panels apart.
struct ForumPanelSpec {
    int forum; ///< the forum number, communityID of the service
    int tree;
    int expertsLabel;
    int categoriesLabel;
    int boardLabel;
    double pageCountLeft; ///< left edge of the page-count label, a fraction of the width
    bool treeLines;       ///< the tree draws buttons and lines
    ThreadBoardSpec board;
};

/** @short The working surface of one forum: its online experts, its category tree, one page
 *  of threads and the thread page in the browser beneath the list.
 *
 * The four forum panels are this class with their own ForumPanelSpec. Every service call
 * goes through the forum service of the session, so none freezes the window.
 */
class CPageForum : public QWidget, public OutBarOwner {
    Q_OBJECT
public:
    /// The id of the experts sidebar and its style.
    static constexpr int kExpertsBarId = 200;
    static constexpr unsigned kExpertsBarStyle = 252;
    /// Fields of a row of experts().
    enum ExpertField {
        ExpertUserName = 1,
        ExpertNickName = 2,
        ExpertHeadImage = 4,
        ExpertCredit = 5,
        ExpertLevel = 6,
        ExpertSpecialty = 7,
    };

    CPageForum(const ForumPanelSpec& setup, QWidget* parent);
    ~CPageForum() override;

    /// Refills the experts sidebar from the forum's online experts.
    void LoadExperts();
    /// Loads one page of a list into the thread list (mode ByColumn: the column's threads;
    /// the other modes: the user's own lists, where the column does not count).
    void LoadThreadList(int pageIndex, int columnId, ThreadListMode mode);
    /// The refresh of "Fresh" and "Ask": the experts, then page 1 of the current column when
    /// it belongs to this forum.
    void ReloadForum();

    int forum() const { return m_spec.forum; }
    ThreadListMode listMode() const { return m_listMode; }
    ThreadBoard* board() const { return m_board; }
    COutBarCtrl* expertsBar() const { return m_experts; }
    CCategoryTreeCtrl* tree() const { return m_tree; }
    /// The expert rows of the last successful LoadExperts.
    const DocumentRecords& experts() const { return m_expertRows; }

    bool OnOutBarNotify(OutBarCode code, const OutBarNotify& notify) override;

signals:
    /// An expert of the sidebar was clicked; the row is one of experts().
    void expertClicked(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createLabels();
    void createExpertsBar();
    void onTreeActivated();
    void onThreadActivated();
    bool ownsColumn(int columnId) const;
    void showMessage(const QString& text);

    ForumPanelSpec m_spec;
    ThreadListMode m_listMode = ThreadListMode::ByColumn;
    COutBarCtrl* m_experts = nullptr;
    CCategoryTreeCtrl* m_tree = nullptr;
    ThreadBoard* m_board = nullptr;
    QLabel* m_expertsLabel = nullptr;
    QLabel* m_categoriesLabel = nullptr;
    QLabel* m_boardLabel = nullptr;
    DocumentRecords m_expertRows;
};

/// The forum panel of a tab index 0 to 3.
const ForumPanelSpec& forumPanelSpec(int panelIndex);
