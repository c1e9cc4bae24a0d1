#pragma once

#include "CommandLine.h"

#include <string>

namespace lumora {

/** @short Everything the routes answer with: the SOAP endpoint, its WSDL and the pages. */
class Service {
public:
    explicit Service(const ServerOptions& options);

    const std::string& latestVersion() const { return m_options.latestVersion; }

private:
    ServerOptions m_options;
};

} // namespace lumora
