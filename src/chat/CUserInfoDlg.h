#pragma once

#include <QDialog>

#include <array>

class QLabel;

/** @short "User Information": the logged-in user's figures from his user document and his
 *  score and level in each forum, asked from the service. */
class CUserInfoDlg : public QDialog {
    Q_OBJECT
public:
    /// Score rows shown at most.
    static constexpr int kScoreRows = 7;
    /// Head images above this number are not shown here.
    static constexpr int kMaxHeadImage = 20;

    /// @param userDocument the user document the frame holds for the user.
    CUserInfoDlg(QWidget* parent, int userId, const QString& userDocument);

private:
    struct ScoreRow {
        QLabel* forum;
        QLabel* score;
        QLabel* level;
    };

    void buildControls();
    void OnInitDialog(const QString& userDocument);
    void showMessage(const char* text);

    int m_userId;
    QLabel* m_userName = nullptr;
    QLabel* m_nickName = nullptr;
    QLabel* m_head = nullptr;
    QLabel* m_credit = nullptr;
    QLabel* m_points = nullptr;
    QLabel* m_ask = nullptr;
    QLabel* m_reply = nullptr;
    std::array<ScoreRow, kScoreRows> m_scores{};
};
