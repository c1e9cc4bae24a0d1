// libFuzzer entry for the SMTP reply reader: the first byte chooses how the server's bytes are
// cut into receives, the second which code the client waits for; the rest is what the server
// sent, read as one reply after another on one connection.

#include "extras/mail/MailConstants.h"
#include "extras/mail/SmtpReply.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    static constexpr int kCodes[] = {mail::kReplyGreeting,   mail::kReplyOk,
                                     mail::kReplyAuthPrompt, mail::kReplyAuthAccepted,
                                     mail::kReplyStartData,  mail::kReplyClosing};
    const qsizetype piece = data[0] % 64 + 1;
    const int expected = kCodes[data[1] % std::size(kCodes)];
    QByteArrayView bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    SmtpReplyReader reader;
    reader.Reset();
    QByteArray lastReply;
    int lastCode = 0;
    while (!bytes.isEmpty()) {
        const std::span<char> room = reader.Room();
        if (room.empty()) {
            // The client gives up on a reply that long, and with it the connection.
            reader.Reset();
            continue;
        }
        const qsizetype count = std::min({piece, bytes.size(), qsizetype(room.size())});
        std::memcpy(room.data(), bytes.data(), size_t(count));
        bytes = bytes.sliced(count);
        if (!reader.Received(count))
            continue;
        const QByteArray reply = reader.Gathered().toByteArray();
        const bool matched = reader.Examine(expected, &lastReply, &lastCode);
        if (!reply.endsWith("\r\n") || reply.size() > mail::kMaxReplySize || lastCode < 0 ||
            lastCode > 999 || matched != (lastCode == expected) ||
            !reply.chopped(2).endsWith(lastReply))
            __builtin_trap();
        reader.Begin();
    }
    return 0;
}
