#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class CMailMessage;

/** @short What the user typed into the e-mail dialog. */
struct ThreadMailForm {
    QString friendAddress; ///< one address or a "," / ";" separated list
    QString subject;
    QString userName;
    QString userAddress;
    QString content;
    QString attachments; ///< a list of file paths; the dialog never fills it
};

/// The message of the first empty field, in the order the dialog checks them; nothing when
/// every field holds at least one character.
std::optional<const char*> ThreadMailCheck(const ThreadMailForm& form);

/// The thread's title in a thread document; nothing when the document cannot be read.
std::optional<QString> ThreadTitle(const QString& threadDocument);

/// The block that follows the user's text: the separator line, the thread's number and title
/// and where to get the program (lines end in CR LF; no line end after the last one).
QString ThreadBlock(int threadId, const QString& title);

/// Fills a fresh message: the friend's list as To, the subject, the text with the thread
/// block, the user's name with the built-in sender address as From and the user's address
/// as Reply-To. A malformed friend's list leaves the message without recipients (the server
/// then refuses it); an address that cannot go into the header is left out.
void BuildThreadMail(const ThreadMailForm& form, int threadId, const QString& title,
                     CMailMessage& message);

/// How sending through the built-in relay ended.
struct ThreadMailResult {
    enum Outcome { Sent, ConnectFailed, SendFailed };
    Outcome outcome = Sent;
    int error = 0;    ///< the connection's error code after ConnectFailed
    QByteArray reply; ///< the server's last reply after SendFailed
};

/// Connects to the built-in relay (AUTH LOGIN with the relay's account), sends the message
/// and says goodbye. Blocking: callers run it through ServiceCall.
ThreadMailResult SendThreadMail(const CMailMessage& message);
