#pragma once

#include "service/SoapTypes.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <variant>

/** @short The service contract as data: every operation with its inputs and outputs in
 * order. The request writer, the response reader and kestrix-cli all walk this table. */

enum class SoapType { Int, Boolean, String };

/// One parameter of an operation: its element name and type.
struct MapEntry {
    const char* name;
    SoapType type;
};

/// One operation: its name and its in and out entries in contract order.
struct OperationMap {
    LumoraOperation id;
    const char* name;
    std::span<const MapEntry> inputs;
    std::span<const MapEntry> outputs;
};

/// One input or output value; which alternative is held follows the parameter's type.
using SoapValue = std::variant<int, bool, QString>;

/// The table entry of one operation.
const OperationMap& soapOperation(LumoraOperation operation);
/// Every operation, in contract order.
std::span<const OperationMap> soapOperations();
/// The operation with this exact name, if any.
std::optional<LumoraOperation> findSoapOperation(QStringView name);
/// "int", "boolean" or "string".
const char* soapTypeName(SoapType type);
