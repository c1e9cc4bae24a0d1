/*
 * Builds chat partners from contact list rows and waiting messages by reading fixed field indexes,
 * and keeps the partner list in combo order, searched by whole name ignoring case and grown only
 * at the front.
 */
#include "chat/ChatPartners.h"

#include "chat/ChatRules.h"
#include "service/ResultDocument.h"

ChatPartner partnerOfRow(const DocumentRecord& row) {
    // The fields go into ChatPartner's member order (name, head, nick, credit, id), not their
    // order in the row.
    return {row.text(chat::PartnerUserName), row.number(chat::PartnerHeadImage),
            row.text(chat::PartnerNickName), row.text(chat::PartnerCredit),
            row.number(chat::PartnerUserId)};
}

ChatPartner senderOfMessage(const DocumentRecord& message) {
    return {message.text(chat::MessageSenderName), message.number(chat::MessageSenderHeadImage),
            message.text(chat::MessageSenderNick), message.text(chat::MessageSenderCredit),
            message.number(chat::MessageSenderId)};
}

int ChatPartners::find(const QString& userName) const {
    // The whole name: a partner whose name merely begins with it is somebody else.
    for (size_t i = 0; i < m_partners.size(); ++i) {
        if (m_partners[i].userName.compare(userName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Inserting at the front moves every existing partner up one index, so indexes taken before this
// call point one entry too low.
void ChatPartners::addFront(ChatPartner partner) {
    m_partners.insert(m_partners.begin(), std::move(partner));
}
