#pragma once

#include "Database.h"

#include <cstdint>
#include <string>

namespace lumora {

/** The demo forum plus a number of synthetic threads, in one transaction. */
bool seedBench(Connection& connection, std::int64_t threads, std::int64_t now, std::string& error);

} // namespace lumora
