// The server's own request reader on hostile input: every byte string gives a request or a
// fault, never a crash.
#include "SoapMessage.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The namespace the reader is told to expect; the envelope below declares the same one.
const std::string kNamespace = "http://127.0.0.1/Services/LumoraServices";

// Holds a credential header and four parameters, the last one nil, so parsing, namespace checks
// and nil handling all have something to act on.
std::string validEnvelope() {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Header>"
           "<CredentialSoapHeader xmlns=\"" +
           kNamespace +
           "\"><Username>pqlanternfeed</Username><Password>tRwoK38M~bzP90417</Password>"
           "</CredentialSoapHeader></soap:Header><soap:Body><GetForumPostListByColumn xmlns=\"" +
           kNamespace +
           "\"><forumColumnID>1</forumColumnID><pageSize>15</pageSize><currentPageIndex>1"
           "</currentPageIndex><keyword xsi:nil=\"true\"/></GetForumPostListByColumn></soap:Body>"
           "</soap:Envelope>";
}

} // namespace

TEST(SoapRequestReader, reads_operation_and_parameters_by_local_name) {
    // The result is either a SoapRequest or a SoapFault, never both.
    const auto read = lumora::readSoapRequest(validEnvelope(), kNamespace);
    ASSERT_TRUE(std::holds_alternative<lumora::SoapRequest>(read));
    const auto& request = std::get<lumora::SoapRequest>(read);
    EXPECT_EQ(request.operation, "GetForumPostListByColumn");
    // Four parameters: the nil keyword still counts, keyed by its local name.
    ASSERT_EQ(request.parameters.size(), 4u);
    EXPECT_EQ(request.parameters.at("forumColumnID").text, "1");
    EXPECT_TRUE(request.parameters.at("keyword").nil);
}

// The same envelope read against another namespace must be a client fault, not a request.
TEST(SoapRequestReader, refuses_another_service_namespace) {
    const auto read =
        lumora::readSoapRequest(validEnvelope(), "http://elsewhere/Services/LumoraServices");
    ASSERT_TRUE(std::holds_alternative<lumora::SoapFault>(read));
    EXPECT_EQ(std::get<lumora::SoapFault>(read).code, lumora::FaultCode::Client);
}

TEST(SoapRequestReader, survives_mutated_and_truncated_envelopes) {
    const std::string original = validEnvelope();
    // A fixed seed, so every run tries the same 5000 mutations and a failure can be repeated.
    std::mt19937 random(20050301);
    int requests = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string text = original;
        // One to eight edits per round. The loop ends early once the text is empty, because the
        // position is taken modulo the size.
        const int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const auto at = random() % text.size();
            // Four kinds of edit: overwrite a byte with any value, erase up to 16 bytes, paste up
            // to 63 bytes copied from elsewhere, or cut everything from the position on.
            switch (random() % 4) {
            case 0:
                text[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                text.erase(at, 1 + random() % 16);
                break;
            case 2:
                text.insert(at, text.substr(random() % text.size(), random() % 64));
                break;
            default:
                text.resize(at);
            }
        }
        const auto read = lumora::readSoapRequest(text, kNamespace);
        if (std::holds_alternative<lumora::SoapRequest>(read)) {
            ++requests;
        } else {
            // A fault must always carry a message, whatever the input.
            EXPECT_FALSE(std::get<lumora::SoapFault>(read).message.empty());
        }
    }
    // At least one mutation must be refused, so the reader does not simply accept every input.
    EXPECT_LT(requests, 5000);
}
