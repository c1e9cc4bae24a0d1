#pragma once

#include <QString>

/// A control's accessible name from the caption of its label: the caption without the colon
/// that ends it, so a screen reader says "Subject", not "Subject:".
QString accessibleNameOf(const char* caption);
