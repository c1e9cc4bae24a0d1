/*
 * Runs the chat panel: a read-only conversation view, a partner combo with the chosen partner's
 * nickname, credit and head picture, a message editor with Send and Receive buttons, and a sidebar
 * with two folders of online experts and repliers. The constructor builds the controls, then
 * OnInitDialog adds the sidebar, polls once and starts a repeating timer whose period depends on
 * the user's level. Partners are added to m_partners and the combo together, always at the front,
 * so index i names the same person in both; SendChat and onPartnerChosen rely on that match.
 * Received and sent messages both go through appendEntry, which also records them in m_transcript.
 */
#include "chat/CPageMsgs.h"

#include "chat/ChatLayout.h"
#include "chat/ChatTexts.h"
#include "chat/PersonDisplay.h"
#include "controls/AccessibleCaption.h"
#include "controls/CLinkRichEdit.h"
#include "controls/COutBarCtrl.h"
#include "forum/ForumTexts.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "session/ChatService.h"
#include "session/MainFrameInterface.h"
#include "session/SelectionState.h"
#include "session/ServiceCall.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The key under which a timer's poll waits for a running call.
constexpr int kPollKey = 1;

QString text(const char* value) {
    return QString::fromUtf8(value);
}

QLabel* makeLabel(const char* caption, int id, QWidget* parent) {
    auto* label = new QLabel(text(caption), parent);
    label->setObjectName(QString::number(id));
    return label;
}

QPushButton* makeButton(const char* caption, int id, QWidget* parent) {
    auto* button = new QPushButton(text(caption), parent);
    button->setObjectName(QString::number(id));
    // Auto-default is off so no button becomes one that Enter presses; keyPressEvent swallows
    // Enter as well.
    button->setAutoDefault(false);
    return button;
}

} // namespace

CPageMsgs::CPageMsgs(QWidget* parent)
    : QWidget(parent) {
    // OnInitDialog polls and writes into the controls, so they have to exist first.
    createControls();
    OnInitDialog();
}

CPageMsgs::~CPageMsgs() = default;

void CPageMsgs::createControls() {
    m_windowLabel = makeLabel(chattext::kMessageWindow, IDC_CHAT_WINDOW_LABEL, this);
    m_conversation = new CLinkRichEdit(this);
    m_conversation->setObjectName(QString::number(IDC_CHAT_CONVERSATION));
    m_conversation->setReadOnly(true);
    m_conversation->setAccessibleName(text(chattext::kMessageWindow));
    m_chatWithLabel = makeLabel(chattext::kChatWith, IDC_CHAT_WITH_LABEL, this);
    m_partnerCombo = new QComboBox(this);
    m_partnerCombo->setObjectName(QString::number(IDC_CHAT_PARTNER));
    m_partnerCombo->setAccessibleName(accessibleNameOf(chattext::kChatWith));
    m_head = new QLabel(this);
    m_head->setObjectName(QString::number(IDC_CHAT_HEAD));
    m_head->setAccessibleName(accessibleNameOf(chattext::kHeadImage));
    m_nickLabel = makeLabel(chattext::kNickNameShort, IDC_CHAT_NICK_LABEL, this);
    m_nickValue = person_display::valueLabel(IDC_CHAT_NICK, chattext::kNickNameShort, this);
    m_creditLabel = makeLabel(chattext::kCredit, IDC_CHAT_CREDIT_LABEL, this);
    m_creditValue = person_display::valueLabel(IDC_CHAT_CREDIT, chattext::kCredit, this);
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QString::number(IDC_CHAT_MESSAGE));
    m_message->setAccessibleName(text(chattext::kMessageToSend));
    // Tab leaves the message editor instead of inserting a tab character.
    m_message->setTabChangesFocus(true);
    m_send = makeButton(chattext::kSend, IDC_CHAT_SEND, this);
    m_receive = makeButton(chattext::kReceive, IDC_CHAT_RECEIVE, this);
    m_nickLabel->setBuddy(m_nickValue);
    m_creditLabel->setBuddy(m_creditValue);
    m_chatWithLabel->setBuddy(m_partnerCombo);

    // activated fires only on a user's choice, not on setCurrentIndex, so the code that sets the
    // index itself also calls showPartner.
    connect(m_partnerCombo, &QComboBox::activated, this, &CPageMsgs::onPartnerChosen);
    connect(m_send, &QPushButton::clicked, this, &CPageMsgs::SendChat);
    connect(m_receive, &QPushButton::clicked, this, &CPageMsgs::PollMessages);
}

void CPageMsgs::createPartnersBar() {
    m_partnersBar = new COutBarCtrl(IDC_CHAT_PARTNERS_BAR, kPartnersBarStyle, this);
    m_partnersBar->setAccessibleName(text(chattext::kPartners));
    m_partnersBar->SetBackColor(Qt::white);
    m_partnersBar->SetTextColor(Qt::black);
    m_partnersBar->SetImageList(person_display::headList(), COutBarCtrl::LargeImages,
                                person_display::levelList());
    m_partnersBar->SetFolderButtonHeight(kFolderButtonHeight);
    m_partnersBar->AddFolder(text(forumtext::kOnlineExperts), 0);
    m_partnersBar->AddFolder(text(chattext::kOnlineRepliers), 0);
    m_partnersBar->SetOwner(this);
    // Repliers is selected last, so that folder is the one shown at start.
    m_partnersBar->SelectFolder(FolderRepliers);
}

void CPageMsgs::OnInitDialog() {
    m_conversation->setLinkDetection(true);
    createPartnersBar();
    // Polling once at once shows waiting messages without a full timer period; the period comes
    // from identity(), which is a default identity when no frame is found.
    PollMessages();
    m_message->setFocus(Qt::OtherFocusReason);
    m_pollPeriodMs = chat::pollPeriodMs(identity().level);
    m_pollTimer = startTimer(m_pollPeriodMs);
}

void CPageMsgs::LoadPartners(int threadId) {
    // Each folder is selected and then emptied, so both lose their items, and repliers ends up
    // selected.
    m_partnersBar->SelectFolder(FolderExperts);
    m_partnersBar->RemoveAllItems();
    m_partnersBar->SelectFolder(FolderRepliers);
    m_partnersBar->RemoveAllItems();
    // The row lists are cleared as well, so after a failed load a click finds no stale row to
    // index.
    m_experts = {};
    m_repliers = {};
    // One service object serves both list calls and is released when the method returns.
    const std::unique_ptr<ChatService> service = chatServices()();
    loadFolder(FolderExperts, service->expertListOnlineByPost(threadId), forumtext::kExpertsFailed,
               m_experts);
    loadFolder(FolderRepliers, service->replierListOnlineByPost(threadId),
               chattext::kRepliersFailed, m_repliers);
}

void CPageMsgs::loadFolder(Folder folder, const std::optional<QString>& list, const char* failure,
                           DocumentRecords& rows) {
    // No list means the call itself failed; the folder and its rows stay empty.
    if (!list) {
        showMessage(failure);
        return;
    }
    ResultDocument document = readResultDocument(*list, DocumentKind::ContactList);
    if (!document.loaded) {
        showMessage(kDocumentLoadFailed);
        return;
    }
    rows = std::move(document.records);
    // Sidebar item i is row i, which onPartnerClicked uses to index the same list.
    for (size_t i = 0; i < rows.size(); ++i) {
        const DocumentRecord row = rows[i];
        // Head and level numbers in the record are one higher than their image list positions; a
        // head of 3 shows list entry 2.
        m_partnersBar->InsertItem(folder, static_cast<int>(i),
                                  row.text(chat::PartnerUserName) + QLatin1Char('(') +
                                      row.text(chat::PartnerNickName) + QLatin1Char(')'),
                                  row.number(chat::PartnerHeadImage) - 1,
                                  row.number(chat::PartnerLevel) - 1, 0);
    }
}

bool CPageMsgs::OnOutBarNotify(OutBarCode code, const OutBarNotify& notify) {
    if (code == OutBarCode::FolderChanging)
        m_folder = notify.index;
    else if (code == OutBarCode::ItemClicked)
        onPartnerClicked(notify.index);
    // Every change the sidebar announces is agreed to.
    return true;
}

void CPageMsgs::onPartnerClicked(int index) {
    const bool experts = m_folder == FolderExperts;
    // The expert check comes before the bounds check, so any click in the experts folder is
    // refused when the user's own post points do not allow it.
    if (experts && !chat::mayChatWithExperts(selection().OwnPostPoints)) {
        showMessage(chattext::kExpertsRefused);
        return;
    }
    const DocumentRecords& rows = experts ? m_experts : m_repliers;
    // The click index may exceed the rows actually loaded, for example after a failed load cleared
    // them.
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
        return;
    const ChatPartner partner = partnerOfRow(rows[static_cast<size_t>(index)]);
    choosePartner(partner);
    showPartner(partner.nickName, partner.credit, partner.headImage);
}

void CPageMsgs::onPartnerChosen(int index) {
    if (index < 0 || index >= m_partners.size())
        return;
    const ChatPartner& partner = m_partners.at(index);
    showPartner(partner.nickName, partner.credit, partner.headImage);
}

void CPageMsgs::choosePartner(const ChatPartner& partner) {
    // A known partner keeps his place; a new one goes to the front of both lists, which keeps the
    // combo and m_partners aligned.
    int index = m_partners.find(partner.userName);
    if (index < 0) {
        m_partners.addFront(partner);
        m_partnerCombo->insertItem(0, partner.userName);
        index = 0;
    }
    m_partnerCombo->setCurrentIndex(index);
}

void CPageMsgs::showPartner(const QString& nickName, const QString& credit, int headImage) {
    person_display::showValue(m_nickValue, chattext::kNickNameShort, nickName);
    person_display::showValue(m_creditValue, chattext::kCredit, credit);
    person_display::showPicture(m_head, chattext::kHeadImage, person_display::head(headImage),
                                headImage);
}

void CPageMsgs::PollMessages() {
    const std::optional<QString> list = chatServices()()->getMessage(identity().userId);
    if (!list) {
        showMessage(chattext::kGetMessageFailed);
        return;
    }
    const ResultDocument document = readResultDocument(*list, DocumentKind::MessageList);
    if (!document.loaded) {
        showMessage(kDocumentLoadFailed);
        return;
    }
    // An empty list changes nothing: the shown partner and combo selection stay as they were and
    // no notice is raised.
    if (document.records.empty())
        return;
    for (const DocumentRecord message : document.records) {
        const ChatPartner sender = senderOfMessage(message);
        // A new sender goes to the front of both lists, which shifts the index of every partner
        // already there.
        if (m_partners.find(sender.userName) < 0) {
            m_partners.addFront(sender);
            m_partnerCombo->insertItem(0, sender.userName);
        }
        appendEntry(
            chat::receivedHeader(sender.userName, sender.nickName, message.text(chat::MessageTime)),
            message.text(chat::MessageText));
    }
    // The last sender is the partner shown, so he is the one chosen for the answer.
    const ChatPartner last = senderOfMessage(document.records.back());
    // The index is looked up again because front insertions moved it.
    m_partnerCombo->setCurrentIndex(m_partners.find(last.userName));
    showPartner(last.nickName, last.credit, last.headImage);
    // The main frame raises its notice only when the chat panel is not the one shown.
    if (selection().CurrentPanel != kPanelChat) {
        if (MainFrameInterface* frame = this->frame())
            frame->ShowChatNotice();
    }
}

void CPageMsgs::SendChat() {
    const QString typed = m_message->toPlainText();
    const int index = m_partnerCombo->currentIndex();
    // A combo index with no matching partner counts as having no receiver.
    if (m_partnerCombo->count() == 0 || index < 0 || index >= m_partners.size()) {
        showMessage(chattext::kNoReceiver);
        m_message->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The service gets the trimmed text, while the transcript shows the text as typed.
    const QString message = typed.trimmed();
    if (message.isEmpty()) {
        showMessage(chattext::kBlankMessage);
        m_message->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The header uses the combo's user name and the nickname currently shown in the panel.
    const QString partnerName = m_partnerCombo->itemText(index);
    const QString partnerNick = m_nickValue->text();
    const std::optional<bool> sent =
        chatServices()()->sendMessage(identity().userId, m_partners.at(index).userId, message);
    if (!sent) {
        showMessage(chattext::kSendFailed);
        return;
    }
    // A message the service refused leaves everything as it was.
    if (!*sent)
        return;
    appendEntry(chat::sentHeader(partnerName, partnerNick, QDateTime::currentDateTime()), typed);
    m_message->clear();
}

void CPageMsgs::appendEntry(const QString& header, const QString& body) {
    const QString end = text(chat::kEntryEnd);
    // The header is appended in red and the body in plain text, each followed by the entry end
    // text, and the view is then scrolled to the bottom.
    m_conversation->AppendRedText(header + end);
    m_conversation->AppendText(body + end);
    m_transcript.push_back({header, body});
    QScrollBar* bar = m_conversation->verticalScrollBar();
    bar->setValue(bar->maximum());
}

MainFrameInterface* CPageMsgs::frame() const {
    // The top-level window is used when it implements the interface, else the global instance,
    // which may be null; identity() handles that case.
    if (auto* own = dynamic_cast<MainFrameInterface*>(window()))
        return own;
    return MainFrameInterface::instance();
}

LoginIdentity CPageMsgs::identity() const {
    const MainFrameInterface* frame = this->frame();
    return frame ? frame->identity() : LoginIdentity{};
}

void CPageMsgs::showMessage(const char* message) {
    platform::showAppMessage(text(message), platform::MessageIcon::None, this);
}

void CPageMsgs::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // All geometry comes from chatLayout for the current size, after the base handler has run.
    const ChatLayout layout = chatLayout(size());
    m_partnersBar->setGeometry(layout.partnersBar);
    m_windowLabel->setGeometry(layout.windowLabel);
    m_conversation->setGeometry(layout.conversation);
    m_chatWithLabel->setGeometry(layout.chatWithLabel);
    m_partnerCombo->setGeometry(layout.partnerCombo);
    m_head->setGeometry(layout.headImage);
    m_nickLabel->setGeometry(layout.nickLabel);
    m_nickValue->setGeometry(layout.nickValue);
    m_creditLabel->setGeometry(layout.creditLabel);
    m_creditValue->setGeometry(layout.creditValue);
    m_message->setGeometry(layout.messageEdit);
    m_send->setGeometry(layout.sendButton);
    m_receive->setGeometry(layout.receiveButton);
}

void CPageMsgs::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape never close or reset the panel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CPageMsgs::timerEvent(QTimerEvent* event) {
    // A tick while a call runs polls once that call is over.
    if (event->timerId() == m_pollTimer)
        ServiceCall::whenIdle(this, kPollKey, [this] { PollMessages(); });
    // The base handler still sees every timer event, including the poll ticks.
    QWidget::timerEvent(event);
}
