#pragma once

#include "app/CRegWaitDlg.h"
#include "app/CredentialStore.h"
#include "app/RegistrationCheck.h"
#include "session/AccountService.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class CIconComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

/** @short The registration dialog: collects a new account, checks it, creates and stores it.
 *
 * Ends with Accepted after an account was created and its login stored, Rejected otherwise.
 */
class CRegisterDlg : public QDialog {
    Q_OBJECT
public:
    /// Computes the machine identifier sent with a new account.
    using MachineIdSource = std::function<QString()>;

    CRegisterDlg(AccountServiceFactory services, CredentialStore& store, QWidget* parent = nullptr);

    /// Replaces the machine identifier (tests send a fixed one).
    void setMachineIdSource(MachineIdSource source);

    /// The wait window while it is shown, null otherwise.
    CRegWaitDlg* waitWindow() const { return m_waitWindow; }

private:
    void buildControls();
    void OnInitDialog();
    void OnOK();
    void OnReset();
    void readControls();
    void showMembers();
    void endWaiting();
    void refuse(const FieldRefusal& refusal);
    QLineEdit* addEdit(int id, const char* label, int top);

    int m_headImageId = kInitialHeadImageId;
    CIconComboBox* m_headImageBox = nullptr;
    RegistrationForm m_form;
    QLineEdit* m_userNameEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QLineEdit* m_confirmEdit = nullptr;
    QLineEdit* m_nickNameEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_trueNameEdit = nullptr;
    QLineEdit* m_phoneEdit = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLineEdit* m_recommenderEdit = nullptr;
    QRadioButton* m_maleButton = nullptr;
    QRadioButton* m_femaleButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPointer<CRegWaitDlg> m_waitWindow;

    AccountServiceFactory m_services;
    CredentialStore& m_store;
    MachineIdSource m_machineId;
};
