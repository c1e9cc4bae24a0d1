#pragma once

#include "service/SoapOperations.h"

#include <QByteArray>
#include <QByteArrayView>

#include <span>

inline constexpr char kSoapEnvelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kXmlSchemaInstanceNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";

/// Appends a string value escaped for element content; the result is pure ASCII.
void appendSoapEscaped(QByteArray& out, const QString& text);

/// Writes the request envelope of one call into out (replacing its content). False when an
/// input's value does not have its parameter's type or the count differs.
bool writeSoapRequest(QByteArray& out, const OperationMap& operation, QByteArrayView ns,
                      const CredentialSoapHeader& header, std::span<const SoapValue> inputs);
