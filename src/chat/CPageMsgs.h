#pragma once

#include "chat/ChatPartners.h"
#include "chat/ChatRules.h"
#include "controls/OutBarOwner.h"
#include "service/ResultDocument.h"

#include <QWidget>

#include <optional>
#include <vector>

class CLinkRichEdit;
class COutBarCtrl;
class MainFrameInterface;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
struct LoginIdentity;

/** @short The chat panel: the online experts and repliers of the user's own thread, the
 *  conversation, the partner line and the message to send.
 *
 * There is no push channel: waiting messages are fetched once at start, on the poll timer,
 * by "Receive" and by the refresh command. Every service call goes through the chat service
 * of the session, so none freezes the window, and the timer's poll never overlaps another
 * call.
 */
class CPageMsgs : public QWidget, public OutBarOwner {
    Q_OBJECT
public:
    /// The folders of the partners sidebar.
    enum Folder { FolderExperts = 0, FolderRepliers = 1 };
    static constexpr unsigned kPartnersBarStyle = 252;
    static constexpr int kFolderButtonHeight = 25;

    explicit CPageMsgs(QWidget* parent = nullptr);
    ~CPageMsgs() override;

    /// Refills both sidebar folders with the online experts and repliers of a thread.
    void LoadPartners(int threadId);
    /// Fetches the waiting messages once and shows them.
    void PollMessages();
    /// Sends the typed message to the chosen partner.
    void SendChat();

    /// The conversation so far, oldest first: what saving the chat writes out.
    const std::vector<ChatEntry>& transcript() const { return m_transcript; }
    /// The conversation as shown, a rich document of red headers and black texts.
    CLinkRichEdit* conversation() const { return m_conversation; }

    COutBarCtrl* partnersBar() const { return m_partnersBar; }
    QComboBox* partnerCombo() const { return m_partnerCombo; }
    QPlainTextEdit* messageEdit() const { return m_message; }
    QLabel* nickValue() const { return m_nickValue; }
    QLabel* creditValue() const { return m_creditValue; }
    QLabel* headImage() const { return m_head; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* receiveButton() const { return m_receive; }
    const ChatPartners& partners() const { return m_partners; }
    /// The id of the poll timer (its timer events run a poll) and its period.
    int pollTimerId() const { return m_pollTimer; }
    int pollPeriodMs() const { return m_pollPeriodMs; }

    bool OnOutBarNotify(OutBarCode code, const OutBarNotify& notify) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void createControls();
    void createPartnersBar();
    void OnInitDialog();
    /// Fills one folder from a contact list; the rows are kept for clicks.
    void loadFolder(Folder folder, const std::optional<QString>& list, const char* failure,
                    DocumentRecords& rows);
    void onPartnerClicked(int index);
    void onPartnerChosen(int index);
    /// The partner's entry, added at the top when he has none; it becomes the selection.
    void choosePartner(const ChatPartner& partner);
    void showPartner(const QString& nickName, const QString& credit, int headImage);
    void appendEntry(const QString& header, const QString& body);
    /// The frame of the window that holds the panel, else the frame of the program.
    MainFrameInterface* frame() const;
    LoginIdentity identity() const;
    void showMessage(const char* text);

    COutBarCtrl* m_partnersBar = nullptr;
    QLabel* m_windowLabel = nullptr;
    CLinkRichEdit* m_conversation = nullptr;
    QLabel* m_chatWithLabel = nullptr;
    QComboBox* m_partnerCombo = nullptr;
    QLabel* m_head = nullptr;
    QLabel* m_nickLabel = nullptr;
    QLabel* m_nickValue = nullptr;
    QLabel* m_creditLabel = nullptr;
    QLabel* m_creditValue = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_receive = nullptr;

    ChatPartners m_partners;
    DocumentRecords m_experts;
    DocumentRecords m_repliers;
    std::vector<ChatEntry> m_transcript;
    int m_folder = FolderRepliers; ///< the folder the sidebar last reported
    int m_pollTimer = 0;
    int m_pollPeriodMs = 0;
};
