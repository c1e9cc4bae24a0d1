#include "chat/ChatRules.h"

#include <algorithm>

namespace chat {

namespace {

// The black lenticular brackets around the partner.
constexpr char16_t kOpenBracket = u'\u3010';
constexpr char16_t kCloseBracket = u'\u3011';
constexpr char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

QString header(const char* direction, const QString& userName, const QString& nickName,
               const QString& time) {
    return QString::fromLatin1(direction) + QChar(kOpenBracket) + userName + QLatin1Char('(') +
           nickName + QLatin1Char(')') + QChar(kCloseBracket) + QLatin1Char('(') + time +
           QLatin1Char(')');
}

} // namespace

int pollPeriodMs(int level) {
    // The service sends 1 to 10; anything else must neither divide by zero nor poll faster
    // than the best level does.
    return kPollBaseMs / std::clamp(level, kMinLevel, kMaxLevel);
}

bool mayChatWithExperts(int ownPostPoints) {
    return ownPostPoints >= kExpertChatMinPoints;
}

QString sentHeader(const QString& userName, const QString& nickName, const QDateTime& localTime) {
    return header("TO ", userName, nickName, localTime.toString(QString::fromLatin1(kTimeFormat)));
}

QString receivedHeader(const QString& userName, const QString& nickName, const QString& time) {
    return header("FROM ", userName, nickName, time);
}

} // namespace chat
