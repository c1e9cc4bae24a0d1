#pragma once

#include "Database.h"

#include <cstdint>
#include <string>

namespace lumora {

inline constexpr char kDemoUserName[] = "demo";
inline constexpr char kDemoPassword[] = "demo2005";

/** Fills an empty database with the deterministic demo forum. */
bool seedDemo(Connection& connection, std::int64_t now, std::string& error);

/** The demo forum plus a number of synthetic threads, in one transaction. */
bool seedBench(Connection& connection, std::int64_t threads, std::int64_t now, std::string& error);

} // namespace lumora
