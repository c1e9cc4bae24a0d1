#pragma once

/// Installs the handlers that show real message boxes (QMessageBox) and open web pages in
/// the default browser (QDesktopServices) for the layers below the windows.
void installDesktopHandlers();
