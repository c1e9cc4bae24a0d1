#pragma once

#include "app/storedlogin/StoredLogin.h"

#include <QString>

class QObject;

/// How saving a login went, as the login and registration dialogs tell it apart.
enum class SaveOutcome { Saved, RegistryUnavailable, FileNotWritable };

/** @short The machine's stored login, as the login and registration dialogs use it. */
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    /// @param messageOwner owns the box shown for a damaged login file
    virtual StoredLogin load(QObject* messageOwner) = 0;
    virtual SaveOutcome save(const QString& userName, const QString& password) = 0;
};
