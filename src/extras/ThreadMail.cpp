/*
 * Checks the e-mail dialog's form, reads the thread's title from its document and appends a block
 * naming the thread to the user's text. The result is sent through a relay whose host and port
 * come from platform settings. Building the message and sending it are separate steps, so the
 * blocking send can run on its own.
 */
#include "extras/ThreadMail.h"

#include "extras/ExtrasTexts.h"
#include "extras/mail/CMailConnection.h"
#include "extras/mail/CMailMessage.h"
#include "platform/BuildConfig.h"
#include "service/ResultDocument.h"

namespace {

// The built-in relay's account; the authentication selector is passed along unused.
constexpr int kRelayAuthSelector = 2;
constexpr char kRelayUser[] = "mailrelayqz";
constexpr char kRelayPassword[] = "314927";
// The field of a thread record that holds the title.
constexpr int kTitleField = 10;

constexpr char kLineEnd[] = "\r\n";

QString text(const char* value) {
    return QString::fromUtf8(value);
}

} // namespace

std::optional<const char*> ThreadMailCheck(const ThreadMailForm& form) {
    using namespace extrastext;
    // Order matters: the first empty field wins, so with both subject and content empty the user
    // sees kSubjectBlank.
    const std::pair<const QString*, const char*> checks[] = {
        {&form.friendAddress, kFriendAddressBlank},
        {&form.subject, kSubjectBlank},
        {&form.userName, kNameBlank},
        {&form.userAddress, kAddressBlank},
        {&form.content, kContentBlank},
    };
    // Only emptiness is checked, so a field of spaces passes.
    for (const auto& [field, message] : checks) {
        if (field->isEmpty())
            return message;
    }
    return std::nullopt;
}

std::optional<QString> ThreadTitle(const QString& threadDocument) {
    const ResultDocument document = readResultDocument(threadDocument, DocumentKind::Thread);
    if (!document.loaded)
        return std::nullopt;
    // A readable document with no records gives an empty title rather than nothing, so the mail
    // can still be built.
    return document.records.empty() ? QString() : document.records.front().text(kTitleField);
}

QString ThreadBlock(int threadId, const QString& title) {
    using namespace extrastext;
    const QString lineEnd = text(kLineEnd);
    // The block opens with a line end, so it starts on a new line after the user's content.
    // kSeparatorLength underscores form the separator line.
    return lineEnd + QString(kSeparatorLength, QLatin1Char('_')) + lineEnd + text(kBlockIntro) +
           lineEnd + text(kQuestionIdLabel) + QString::number(threadId) + lineEnd +
           text(kQuestionTitleLabel) + title + lineEnd + lineEnd + text(kOpenToView) + lineEnd +
           text(kDownloadLead) + platform::serviceAddress(text(kDownloadFilePath));
}

void BuildThreadMail(const ThreadMailForm& form, int threadId, const QString& title,
                     CMailMessage& message) {
    message.SetCharset(mail::kDefaultCharset);
    message.AddRecipients(form.friendAddress, CMailMessage::To);
    message.SetSubject(form.subject);
    message.SetTextBody(form.content + ThreadBlock(threadId, title));
    // An empty attachment list is skipped instead of being passed on.
    if (!form.attachments.isEmpty())
        message.AddAttachments(form.attachments);
    // Only the display name is the user's, and the address is the built-in sender. The user's own
    // address goes to Reply-To.
    message.SetFrom(CMailAddress(form.userName, platform::mailSender()));
    message.SetReplyTo(CMailAddress(QString(), form.userAddress));
}

ThreadMailResult SendThreadMail(const CMailMessage& message) {
    CMailConnection connection;
    // A failed connect returns the connection's error code with an empty reply.
    if (!connection.Connect(platform::smtpHost(), kRelayAuthSelector, text(kRelayUser),
                            text(kRelayPassword), platform::smtpPort()))
        return {ThreadMailResult::ConnectFailed, connection.LastError(), {}};
    if (!connection.SendMail(message))
        return {ThreadMailResult::SendFailed, connection.LastError(), connection.LastReply()};
    // A default result means Sent, with error 0 and an empty reply.
    return {};
}
