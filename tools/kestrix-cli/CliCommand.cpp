/*
 * Turns the argument list of kestrix-cli into a CliCommand. parseCliCommand reads the leading "--"
 * options, checks how they combine, looks the operation up by name and hands the rest of the
 * arguments to readInputs. readInputs gives every contract input a value, starting each at the
 * empty value of its type so that an input left out is still sent, and converts each given value
 * by the type its operation map records. Each failure stops at the first problem, sets the
 * one-line error and returns nullopt or false; nothing is printed here.
 */
#include "CliCommand.h"

#include <climits>

namespace {

// Most calls --repeat makes, so that a typo cannot keep the shell busy for hours.
constexpr int kMaxRepeat = 1000000;

// Base 10 only, so "0x10" is refused. A number beyond the int range also leaves ok false, so
// "3000000000" gives nullopt rather than a wrapped value.
std::optional<int> parseInt(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Only these four exact spellings count; "True", "yes" or "on" give nullopt, which readInputs
// reports as a usage error.
std::optional<bool> parseBoolean(const QString& text) {
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// The value an input gets when the command line leaves it out, as the usage text promises: int 0,
// boolean false or an empty string.
SoapValue emptyValue(SoapType type) {
    switch (type) {
    case SoapType::Int:
        return 0;
    case SoapType::Boolean:
        return false;
    case SoapType::String:
        break;
    }
    // String breaks out of the switch to here, as does any type value the switch does not name.
    return QStringLiteral("");
}

// Reads the option's number and leaves *at on it, so the caller's loop increment moves past it.
// The range is minimum to kMaxRepeat: "--repeat 0" fails because its minimum is 1, while "--warmup
// 0" passes.
bool readCount(const QStringList& arguments, qsizetype* at, const char* option, int minimum,
               int* count, QString* error) {
    // The option is the last argument, so there is no number to read.
    if (*at + 1 >= arguments.size()) {
        *error = QStringLiteral("%1 needs a number").arg(QLatin1String(option));
        return false;
    }
    const std::optional<int> value = parseInt(arguments[++*at]);
    if (!value || *value < minimum || *value > kMaxRepeat) {
        *error = QStringLiteral("%1 needs a number from %2 to %3, not \"%4\"")
                     .arg(QLatin1String(option))
                     .arg(minimum)
                     .arg(kMaxRepeat)
                     .arg(arguments[*at]);
        return false;
    }
    *count = *value;
    return true;
}

// Rebuilds command->inputs from scratch, one slot per contract input in contract order. given
// records which slots an argument has filled, so that a name given twice is caught.
bool readInputs(const QStringList& arguments, qsizetype from, CliCommand* command, QString* error) {
    const OperationMap& operation = soapOperation(command->operation);
    command->inputs.clear();
    std::vector<bool> given(operation.inputs.size(), false);
    for (const MapEntry& param : operation.inputs)
        command->inputs.push_back(emptyValue(param.type));
    for (qsizetype i = from; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only the first '=' splits, so "note=a=b" gives the name "note" and the value "a=b".
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        size_t index = 0;
        // Linear search by exact, case-sensitive name; index stays at inputs.size() when no input
        // matches.
        while (index < operation.inputs.size() &&
               name != QLatin1String(operation.inputs[index].name))
            ++index;
        // An argument without '=' is reported as an unknown parameter even when it matches an
        // input name; in that case the whole argument is quoted as the name.
        if (equals < 0 || index == operation.inputs.size()) {
            *error = QStringLiteral("%1 has no parameter \"%2\" (expected name=value; see --list)")
                         .arg(QLatin1String(operation.name), name);
            return false;
        }
        if (given[index]) {
            *error = QStringLiteral("parameter \"%1\" given twice").arg(name);
            return false;
        }
        given[index] = true;
        const QString value = argument.mid(equals + 1);
        switch (operation.inputs[index].type) {
        case SoapType::String:
            command->inputs[index] = value;
            break;
        case SoapType::Int:
            // A good number breaks out of the switch here; a bad one falls through to the error
            // below. The Boolean case works the same way.
            if (const std::optional<int> number = parseInt(value)) {
                command->inputs[index] = *number;
                break;
            }
            *error = QStringLiteral("parameter \"%1\" needs a 32-bit integer, not \"%2\"")
                         .arg(name, value);
            return false;
        case SoapType::Boolean:
            if (const std::optional<bool> flag = parseBoolean(value)) {
                command->inputs[index] = *flag;
                break;
            }
            *error = QStringLiteral("parameter \"%1\" needs true, false, 1 or 0, not \"%2\"")
                         .arg(name, value);
            return false;
        }
    }
    return true;
}

} // namespace

// Options must come before the operation name. The loop stops at the first argument that does not
// start with "--", and everything after it is read as name=value. So an option placed after the
// operation is rejected as an unknown parameter.
std::optional<CliCommand> parseCliCommand(const QStringList& arguments, QString* error) {
    CliCommand command;
    bool envelope = false;
    bool warmupGiven = false;
    qsizetype i = 0;
    for (; i < arguments.size() && arguments[i].startsWith(QLatin1String("--")); ++i) {
        const QString& option = arguments[i];
        // --help and --list return at once, and every argument after them goes unchecked, even an
        // invalid one.
        if (option == QLatin1String("--help")) {
            command.mode = CliCommand::Mode::Help;
            return command;
        }
        if (option == QLatin1String("--list")) {
            command.mode = CliCommand::Mode::List;
            return command;
        }
        if (option == QLatin1String("--envelope")) {
            envelope = true;
        } else if (option == QLatin1String("--url")) {
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("--url needs a URL");
                return std::nullopt;
            }
            command.url = arguments[++i];
        } else if (option == QLatin1String("--repeat")) {
            if (!readCount(arguments, &i, "--repeat", 1, &command.repeat, error))
                return std::nullopt;
        } else if (option == QLatin1String("--warmup")) {
            if (!readCount(arguments, &i, "--warmup", 0, &command.warmup, error))
                return std::nullopt;
            warmupGiven = true;
        } else {
            *error = QStringLiteral("unknown option \"%1\" (see --help)").arg(option);
            return std::nullopt;
        }
    }
    // repeat stays 0 only when --repeat was not given, because readCount refuses 0 for it. That is
    // what makes this check possible.
    if (warmupGiven && command.repeat == 0) {
        *error = QStringLiteral("--warmup goes with --repeat");
        return std::nullopt;
    }
    if (envelope && command.repeat > 0) {
        *error = QStringLiteral("--envelope sends nothing, so it cannot be repeated");
        return std::nullopt;
    }
    if (i >= arguments.size()) {
        *error = QStringLiteral("no operation named (see --list)");
        return std::nullopt;
    }
    const std::optional<LumoraOperation> operation = findSoapOperation(arguments[i]);
    if (!operation) {
        *error = QStringLiteral("unknown operation \"%1\" (see --list)").arg(arguments[i]);
        return std::nullopt;
    }
    command.operation = *operation;
    // List and Help returned earlier, so only these two modes reach this point.
    command.mode = envelope ? CliCommand::Mode::Envelope : CliCommand::Mode::Call;
    if (!readInputs(arguments, i + 1, &command, error))
        return std::nullopt;
    return command;
}

QString cliUsage() {
    return QStringLiteral(
        "Usage:\n"
        "  kestrix-cli [--url URL] OPERATION [name=value ...]   call one operation\n"
        "  kestrix-cli --envelope [--url URL] OPERATION [name=value ...]\n"
        "                                    print the request envelope, send nothing\n"
        "  kestrix-cli --list                every operation with its inputs and outputs\n"
        "  kestrix-cli --repeat N [--warmup W] [--url URL] OPERATION [name=value ...]\n"
        "                                    time N calls after W unmeasured ones\n"
        "  kestrix-cli --help                this text\n"
        "\n"
        "Inputs are named as in --list; one left out is sent empty (int 0, boolean false).\n"
        "Booleans are true, false, 1 or 0. Outputs print as \"name: value\", a null string\n"
        "as \"name: (null)\". --url defaults to the build's service URL (environment\n"
        "KESTRIX_SERVICE_URL overrides it). --repeat ends with a line on standard error:\n"
        "RESULT kestrix-cli MEDIAN_US P99_US us/call N\n"
        "\n"
        "Exit status: 0 success; 1 the call failed (one line on standard error names the\n"
        "client error and, for a SOAP fault, its code and string); 2 a usage error such as\n"
        "an unknown operation, an unknown parameter name or a value of the wrong type.\n");
}
