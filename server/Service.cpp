#include "Service.h"

namespace lumora {

Service::Service(const ServerOptions& options)
    : m_options(options) {}

} // namespace lumora
