#pragma once

#include "ForumStore.h"
#include "SignIns.h"
#include "SoapMessage.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace lumora {

enum class ValueType { Int, String, Boolean };

struct ValueSpec {
    std::string name;
    ValueType type;
};

struct OperationSignature;

/** The typed inputs of one call, by their position in the operation's inputs. */
class Arguments {
public:
    int integer(std::size_t position) const;
    const std::string& text(std::size_t position) const;

private:
    friend std::variant<Arguments, SoapFault> bindArguments(const OperationSignature&,
                                                            const SoapRequest&);
    std::vector<std::int64_t> m_integers;
    std::vector<std::string> m_texts;
};

struct OperationContext {
    ForumStore& store;
    std::int64_t now;
    SignIns& signIns;
    const std::string& peer; // the caller's address
};

/** Output texts in the operation's output order, or a fault. */
using OperationResult = std::variant<std::vector<std::string>, SoapFault>;
using OperationHandler = OperationResult (*)(OperationContext&, const Arguments&);

struct OperationSignature {
    const char* name;
    std::vector<ValueSpec> inputs;
    std::vector<ValueSpec> outputs;
    std::string documentation;
    OperationHandler handler;
};

/** All 28 operations of the service contract. */
const std::vector<OperationSignature>& operations();
const OperationSignature* findOperation(std::string_view name);

/** Checks and converts the request's parameters for the operation. */
std::variant<Arguments, SoapFault> bindArguments(const OperationSignature& operation,
                                                 const SoapRequest& request);

} // namespace lumora
