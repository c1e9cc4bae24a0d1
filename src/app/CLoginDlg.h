#pragma once

#include "app/CredentialStore.h"
#include "session/AccountService.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class CRegisterDlg;

/** @short The login dialog: user name and password, checked locally or with the server.
 *
 * No button is the default: Enter in a field ends the dialog through the plain OK path,
 * without the checks of "Login" (start-up then checks the login with the server).
 */
class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    /// Shows the registration dialog modally; returns its result.
    using RegisterRunner = std::function<int(CRegisterDlg&)>;

    /// The dialog of the program: the process-wide attempt counter, the real server and store.
    explicit CLoginDlg(QWidget* parent = nullptr);
    CLoginDlg(int& attempts, AccountServiceFactory services, CredentialStore& store,
              QWidget* parent = nullptr);
    ~CLoginDlg() override;

    /// The user name and password typed, read when the dialog ended with OK.
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }

    /// Replaces the modal run of the registration dialog (tests answer it in place).
    void setRegisterRunner(RegisterRunner runner);

    /// The framework's OK path: reads the fields and ends the dialog, without any check.
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CLoginDlg(int& attempts, AccountServiceFactory services,
              std::unique_ptr<CredentialStore> ownStore, CredentialStore* store, QWidget* parent);
    void buildControls();
    void OnInitDialog();
    void OnLogin();
    void OnRegister();
    void readControls();
    void showMembers();

    QString m_userName;
    QString m_password;
    QString m_storedUserName;
    QString m_storedPassword;
    QLineEdit* m_userNameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_registerButton = nullptr;

    int& m_attempts;
    AccountServiceFactory m_services;
    std::unique_ptr<CredentialStore> m_ownStore;
    CredentialStore& m_store;
    RegisterRunner m_registerRunner;
};
