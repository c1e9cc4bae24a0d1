#pragma once

#include <QDialog>
#include <QString>

class ContentEdit;
class QLabel;
class QLineEdit;

/** @short The "Reply Thread" dialog: the logged-in user answers the thread last opened in a
 *  forum panel.
 *
 * It shows the thread's title and asker, fetched from the server, and sends the reply with
 * the column last chosen in a forum's tree. The dialog ends with OK only when the server
 * stored the reply; otherwise it stays open with the text.
 */
class CAddReplyDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAddReplyDlg(QWidget* parent = nullptr);
    ~CAddReplyDlg() override;

private:
    void buildControls();
    void OnInitDialog();
    void OnOK();
    void showMessage(const char* text);

    QLabel* m_caption = nullptr;
    QLineEdit* m_questionEdit = nullptr;
    QLineEdit* m_askerEdit = nullptr;
    ContentEdit* m_replyEdit = nullptr;
    QString m_reply;
};
