/*
 * Entry point of kestrix-cli. It converts argv, parses it with parseCliCommand and acts by mode.
 * Help and List only print. Envelope builds the request, with its credential header, and prints it
 * without sending anything. Call first checks the URL; runCalls then makes the warmup calls and
 * the timed calls, each through callOnce with a new SoapClient, and prints the outputs of the last
 * call. Results go to standard output, errors and the RESULT timing line go to standard error, and
 * the process returns one of the kExit statuses.
 */
#include "CliCommand.h"

#include "platform/BuildConfig.h"
#include "service/SoapClient.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Text for the failure line; a value outside the listed cases falls to "unknown".
const char* clientErrorName(SoapClientError error) {
    switch (error) {
    case SoapClientError::Success:
        return "Success";
    case SoapClientError::InitializeError:
        return "InitializeError";
    case SoapClientError::OutOfMemory:
        return "OutOfMemory";
    case SoapClientError::GenerateError:
        return "GenerateError";
    case SoapClientError::SendError:
        return "SendError";
    case SoapClientError::ServerError:
        return "ServerError";
    case SoapClientError::SoapFault:
        return "SoapFault";
    case SoapClientError::ParseFaultError:
        return "ParseFaultError";
    case SoapClientError::ReadError:
        return "ReadError";
    case SoapClientError::ParseError:
        return "ParseError";
    }
    return "unknown";
}

// Writes the bytes as they are, with no newline added and no conversion.
void writeOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void printError(const QString& message) {
    std::fprintf(stderr, "kestrix-cli: %s\n", message.toUtf8().constData());
}

// One line per operation in the form name(in: type, ...) -> out: type. The ", " separator goes
// before every entry except the first.
void printList() {
    for (const OperationMap& operation : soapOperations()) {
        QByteArray line = operation.name;
        line += '(';
        for (size_t i = 0; i < operation.inputs.size(); ++i) {
            line += i ? ", " : "";
            line += operation.inputs[i].name;
            line += QByteArray(": ") + soapTypeName(operation.inputs[i].type);
        }
        line += ") -> ";
        for (size_t i = 0; i < operation.outputs.size(); ++i) {
            line += i ? ", " : "";
            line += operation.outputs[i].name;
            line += QByteArray(": ") + soapTypeName(operation.outputs[i].type);
        }
        writeOut(line + '\n');
    }
}

// Indexes outputs by the contract positions, so outputs needs at least as many entries as the
// operation has outputs.
void printOutputs(const OperationMap& operation, const std::vector<SoapOutput>& outputs) {
    for (size_t i = 0; i < operation.outputs.size(); ++i) {
        QByteArray line = operation.outputs[i].name;
        line += ": ";
        const SoapValue& value = outputs[i].value;
        switch (operation.outputs[i].type) {
        case SoapType::Int:
            line += QByteArray::number(std::get<int>(value));
            break;
        case SoapType::Boolean:
            line += std::get<bool>(value) ? "true" : "false";
            break;
        case SoapType::String:
            // An absent output and a null string both print as "(null)". A present empty string
            // prints as "name: " with nothing after it.
            if (!outputs[i].present || std::get<QString>(value).isNull())
                line += "(null)";
            else
                line += std::get<QString>(value).toUtf8();
            break;
        }
        writeOut(line + '\n');
    }
}

void printFailure(const OperationMap& operation, const SoapClient& client) {
    QString message = QStringLiteral("%1 failed: %2")
                          .arg(QLatin1String(operation.name),
                               QLatin1String(clientErrorName(client.clientError())));
    // Only a SOAP fault carries a code and a fault string worth printing.
    if (client.clientError() == SoapClientError::SoapFault) {
        const SoapFaultInfo& fault = client.fault();
        message += QStringLiteral(", fault code %1 \"%2\", fault string \"%3\"")
                       .arg(fault.code)
                       .arg(fault.codeText, fault.faultString);
    }
    printError(message);
}

// One call as a user action makes it: a fresh client (so a fresh connection), the header
// filled, the call and the decode of its outputs.
bool callOnce(const CliCommand& command, const QString& url, std::vector<SoapOutput>* outputs) {
    SoapClient client(url);
    client.fillCredentialHeader(command.operation);
    // A negative result means failure; the client's error state then drives printFailure.
    if (client.call(command.operation, command.inputs) < 0) {
        printFailure(soapOperation(command.operation), client);
        return false;
    }
    *outputs = client.outputs();
    return true;
}

// calls is at least 1, so a plain call (repeat 0) still makes one untimed-by-report call. Warmup
// calls are not measured. outputs is overwritten on each call, so only the last call's outputs are
// printed. Any failure returns kExitCallFailed at once, with no outputs and no RESULT line.
int runCalls(const CliCommand& command, const QString& url) {
    std::vector<SoapOutput> outputs;
    const int calls = std::max(command.repeat, 1);
    for (int i = 0; i < command.warmup; ++i) {
        if (!callOnce(command, url, &outputs))
            return kExitCallFailed;
    }
    std::vector<double> micros;
    micros.reserve(size_t(calls));
    for (int i = 0; i < calls; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!callOnce(command, url, &outputs))
            return kExitCallFailed;
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    printOutputs(soapOperation(command.operation), outputs);
    if (command.repeat > 0) {
        std::sort(micros.begin(), micros.end());
        // With an even count this takes the upper middle sample; for 4 samples it is index 2.
        const double median = micros[micros.size() / 2];
        // For 100 samples the index is 99 (the slowest); for 1000 it is 990; for 1 sample min
        // keeps it at 0.
        const double p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        // Flushes the outputs first, so they come before the RESULT line when both streams go to
        // the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "RESULT kestrix-cli %.1f %.1f us/call %d\n", median, p99, calls);
    }
    return kExitOk;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const std::optional<CliCommand> command = parseCliCommand(arguments, &error);
    if (!command) {
        printError(error);
        return kExitUsage;
    }
    // An empty --url value, or no --url at all, falls back to the build's service URL.
    const QString url = command->url.isEmpty() ? platform::serviceUrl() : command->url;
    switch (command->mode) {
    case CliCommand::Mode::Help:
        writeOut(cliUsage().toUtf8());
        return kExitOk;
    case CliCommand::Mode::List:
        printList();
        return kExitOk;
    case CliCommand::Mode::Envelope: {
        SoapClient client(url);
        client.fillCredentialHeader(command->operation);
        QByteArray envelope;
        // Failing to build the request is reported as an unusable URL and counts as a usage error,
        // not a call failure.
        if (!client.writeRequest(command->operation, command->inputs, envelope)) {
            printError(QStringLiteral("cannot use the service URL \"%1\"").arg(url));
            return kExitUsage;
        }
        writeOut(envelope);
        return kExitOk;
    }
    case CliCommand::Mode::Call:
        break;
    }
    // A throwaway client checks the URL before any call, so a bad URL exits with kExitUsage (2)
    // instead of kExitCallFailed (1).
    if (!SoapClient(url).hasEndpoint()) {
        printError(QStringLiteral("cannot use the service URL \"%1\"").arg(url));
        return kExitUsage;
    }
    return runCalls(*command, url);
}
