#pragma once

// Resource and control identifiers. Windows set a control's identifier as its objectName
// (the decimal number), so tests find controls by the same number.

// --- application, login and registration ---

// --- main frame, commands and small controls ---
