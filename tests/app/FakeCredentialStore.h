/*
 * Keeps a login in memory for CredentialStore users: load answers stored, and save logs each
 * attempt as name/password in saves, changing stored to that login, as if read from the registry,
 * only when saveOutcome is Saved.
 */
#pragma once

#include "FakeAccountService.h"
#include "app/CredentialStore.h"

#include <QStringList>

/// A stored login in memory: what load finds and how save ends.
class FakeCredentialStore : public CredentialStore {
public:
    StoredLogin stored;
    SaveOutcome saveOutcome = SaveOutcome::Saved;
    QStringList saves;

    StoredLogin load(QObject*) override { return stored; }
    SaveOutcome save(const QString& userName, const QString& password) override {
        saves << userName + QLatin1Char('/') + password;
        if (saveOutcome == SaveOutcome::Saved) {
            stored.outcome = StoredLoginOutcome::ReadFromRegistry;
            stored.userName = userName;
            stored.password = password;
        }
        return saveOutcome;
    }
};
