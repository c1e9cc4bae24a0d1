#pragma once

#include "service/SoapOperations.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// Exit statuses of kestrix-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCallFailed = 1;
inline constexpr int kExitUsage = 2;

/** @short What one kestrix-cli run is asked to do, parsed from its arguments. */
struct CliCommand {
    enum class Mode { Call, Envelope, List, Help };
    Mode mode = Mode::Call;
    QString url;    ///< empty: the build value
    int repeat = 0; ///< 0: one plain call
    int warmup = 0;
    LumoraOperation operation = LumoraOperation::IsUserExistsByName;
    std::vector<SoapValue> inputs; ///< one per input of the operation, in contract order
};

/// Parses the arguments after the program name. On a usage error returns nullopt and sets
/// error to a one-line explanation.
std::optional<CliCommand> parseCliCommand(const QStringList& arguments, QString* error);

/// The usage text of --help.
QString cliUsage();
