#pragma once

#include "service/ResultDocument.h"

#include <QString>

#include <optional>
#include <vector>

/** @short The straightforward reading the result document reader must match: a libxml2 tree
 * loaded without blank text nodes, records found by a walk in document order, fields read from
 * the child nodes. Used by the differential test and the differential fuzz target. */
namespace reference {

struct Reading {
    bool loaded = false;
    std::vector<std::vector<QString>> records; ///< each with the kind's field slots
    std::optional<int> userId;                 ///< as userId() reads it, from the same tree
};

Reading read(const QString& xml, DocumentKind kind);

std::optional<int> userId(const QString& xml);

} // namespace reference
