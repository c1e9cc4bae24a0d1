// Request framing on arbitrary bytes, delivered in arbitrary pieces: never past the input,
// and the same answer however the bytes arrive.
#include "RequestFraming.h"

#include "Limits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const lumora::RequestFraming::Limits limits{
        lumora::kMaxHeaderBlockBytes, lumora::kMaxRequestBodyBytes, lumora::kMaxRequestBytes};
    // The first byte sets the size of the pieces.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    lumora::RequestFraming whole(limits);
    const auto atOnce = whole.scan(input);
    lumora::RequestFraming stepwise(limits);
    lumora::RequestFraming::Result result;
    for (std::size_t end = std::min(piece, input.size());;
         end = std::min(end + piece, input.size())) {
        result = stepwise.scan(input.substr(0, end));
        if (result.outcome != lumora::RequestFraming::Outcome::NeedMore || end == input.size()) {
            break;
        }
    }
    if (result.outcome != atOnce.outcome || result.length != atOnce.length ||
        result.status != atOnce.status || atOnce.length > input.size()) {
        std::abort();
    }
    return 0;
}
