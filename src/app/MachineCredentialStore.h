#pragma once

#include "app/CredentialStore.h"

/** @short The real store: the registry and winuser.dat. */
class MachineCredentialStore : public CredentialStore {
public:
    StoredLogin load(QObject* messageOwner) override;
    SaveOutcome save(const QString& userName, const QString& password) override;
};
