#include "app/MachineCredentialStore.h"

StoredLogin MachineCredentialStore::load(QObject* messageOwner) {
    return LoadStoredLogin(messageOwner);
}

SaveOutcome MachineCredentialStore::save(const QString& userName, const QString& password) {
    switch (SaveStoredLogin(userName, password).result) {
    case SaveStoredLoginResult::RegistryKeyNotAvailable:
        return SaveOutcome::RegistryUnavailable;
    case SaveStoredLoginResult::FileNotWritable:
        return SaveOutcome::FileNotWritable;
    case SaveStoredLoginResult::Saved:
    case SaveStoredLoginResult::NameNotStorable:
        // A name too long for the record is simply not remembered; the login stands.
        break;
    }
    return SaveOutcome::Saved;
}
