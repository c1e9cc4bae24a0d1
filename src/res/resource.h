#pragma once

// Resource and control identifiers. Each window sets a control's identifier as its
// objectName (see res/ResourceIds.h helpers), so tests find controls by the same number.

// --- application, login and registration ---

// --- main frame, commands and small controls ---
