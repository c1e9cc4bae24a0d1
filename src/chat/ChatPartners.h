#pragma once

#include <QString>

#include <vector>

class DocumentRecord;

/// One chat partner as the partner combo keeps him.
struct ChatPartner {
    QString userName;
    int headImage = 0;
    QString nickName;
    QString credit;
    int userId = 0;
};

/// The partner of an online expert's or replier's row.
ChatPartner partnerOfRow(const DocumentRecord& row);
/// The sender of a waiting message.
ChatPartner senderOfMessage(const DocumentRecord& message);

/** @short The chat partners in the order of the partner combo: the most recently added first.
 *
 * Partners are only ever added, each user name once.
 */
class ChatPartners {
public:
    /// The index of the partner with this whole user name, ignoring case; -1 when none.
    int find(const QString& userName) const;
    /// Adds a partner at the top (index 0).
    void addFront(ChatPartner partner);

    int size() const { return static_cast<int>(m_partners.size()); }
    /// The partner at an index from 0 to size() - 1.
    const ChatPartner& at(int index) const { return m_partners.at(static_cast<size_t>(index)); }

private:
    std::vector<ChatPartner> m_partners;
};
