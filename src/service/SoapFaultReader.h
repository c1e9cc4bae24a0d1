#pragma once

#include "service/SoapTypes.h"

#include <QByteArrayView>

/// Reads the SOAP fault of a status-500 answer. On failure fault is left untouched.
bool readSoapFault(QByteArrayView body, SoapFaultInfo& fault);
