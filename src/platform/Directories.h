#pragma once

#include <QString>

namespace platform {

/** @short Where Kestrix keeps its files: the XDG base directories of the user.
 *
 * Each variable is honoured only when it holds an absolute path, as the XDG rules say;
 * otherwise the usual default under the home directory is used. Tests point the variables
 * at temporary directories.
 */

/// $XDG_CONFIG_HOME, default ~/.config.
QString configHome();

/// $XDG_DATA_HOME, default ~/.local/share.
QString dataHome();

/// The folder of the registry store's hive files: <configHome>/kestrix/registry.
QString registryDirectory();

/// What the program calls the Windows directory (winuser.dat lives there):
/// <dataHome>/kestrix, created when missing. The path is returned even when it cannot be
/// created; opening a file in it then fails as it would for any unwritable folder.
QString windowsDirectory();

/// Where the single-instance lock lies: $XDG_RUNTIME_DIR, or else <temp>/kestrix-<uid>
/// (created 0700), each only when it is a real folder of this user with mode 0700; otherwise
/// <configHome>/kestrix/runtime.
QString runtimeDirectory();

} // namespace platform
