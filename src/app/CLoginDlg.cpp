/*
 * Login dialog: its controls are laid out in dialog units, and it is filled from a
 * CredentialStore. Each Login click goes to a LoginCheck, which returns a LoginStep naming the
 * field to mark, the message to show, and whether to accept, quit or stay. Register opens
 * CRegisterDlg and reloads the stored login when that dialog is accepted. The attempt counter is
 * held by reference, so the count carries over between dialog instances. The default constructor
 * uses the shared counter, the account service factory and a MachineCredentialStore that the
 * dialog owns; the test constructor borrows a store.
 */
#include "app/CLoginDlg.h"

#include "app/AppTexts.h"
#include "app/CRegisterDlg.h"
#include "app/DialogMessage.h"
#include "app/LoginCheck.h"
#include "app/MachineCredentialStore.h"
#include "controls/DialogUnits.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "session/LumoraAccountService.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

// Dialog template 130, in dialog units.
constexpr int kWidth = 211;
// All positions and sizes are in dialog units and are converted to pixels with DialogUnits from
// the dialog font.
constexpr int kHeight = 138;
constexpr int kBannerHeight = 32;
constexpr int kLabelLeft = 24;
constexpr int kLabelWidth = 40;
constexpr int kLabelHeight = 8;
constexpr int kEditLeft = 68;
constexpr int kEditWidth = 118;
constexpr int kEditHeight = 14;
constexpr int kUserNameTop = 48;
constexpr int kPasswordTop = 72;
constexpr int kLabelDrop = 3;
constexpr int kButtonTop = 106;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 16;
constexpr int kLoginLeft = 18;
constexpr int kRegisterLeft = 80;
constexpr int kCancelLeft = 142;

QString text(const char* value) {
    return QString::fromUtf8(value);
}

// The banner drawing fills the whole picture control: scaled to cover it, centred, cropped.
QPixmap bannerPixmap(const QString& path, const QSize& size) {
    QImageReader reader(path);
    const QSize natural = reader.size();
    // An unreadable image size or an empty target falls back to the unscaled picture.
    if (!natural.isValid() || size.isEmpty())
        return QPixmap(path);
    // Scales so that both sides cover the target. For example, 400x100 into 300x60 uses the factor
    // max(0.75, 0.6), giving 300x75; the crop then starts at y = 7 and keeps 300x60.
    reader.setScaledSize(natural.scaled(size, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    const QRect centre((image.width() - size.width()) / 2, (image.height() - size.height()) / 2,
                       size.width(), size.height());
    return QPixmap::fromImage(image.copy(centre));
}

QPushButton* plainButton(const char* caption, int id, QWidget* parent) {
    auto* button = new QPushButton(text(caption), parent);
    // The object name carries the numeric resource id.
    button->setObjectName(QString::number(id));
    // None of the buttons is the default one, not even while it has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

CLoginDlg::CLoginDlg(QWidget* parent)
    : CLoginDlg(loginAttemptCounter(), lumoraAccountServiceFactory(),
                std::make_unique<MachineCredentialStore>(), nullptr, parent) {}

CLoginDlg::CLoginDlg(int& attempts, AccountServiceFactory services, CredentialStore& store,
                     QWidget* parent)
    : CLoginDlg(attempts, std::move(services), nullptr, &store, parent) {}

CLoginDlg::CLoginDlg(int& attempts, AccountServiceFactory services,
                     std::unique_ptr<CredentialStore> ownStore, CredentialStore* store,
                     QWidget* parent)
    : QDialog(parent)
    , m_attempts(attempts)
    , m_services(std::move(services))
    , m_ownStore(std::move(ownStore))
    , m_store(store ? *store : *m_ownStore)
    , m_registerRunner([](CRegisterDlg& dialog) { return dialog.exec(); }) {
    // OnInitDialog uses the edits and the register button, so the controls must exist first.
    buildControls();
    OnInitDialog();
}

CLoginDlg::~CLoginDlg() = default;

void CLoginDlg::setRegisterRunner(RegisterRunner runner) {
    m_registerRunner = std::move(runner);
}

void CLoginDlg::buildControls() {
    setObjectName(QString::number(IDD_LOGIN_DIALOG));
    setWindowTitle(text(apptext::kLoginDialogTitle));
    setWindowIcon(QIcon(images::programIcon()));
    const DialogUnits du(font());
    setFixedSize(du.size(kWidth, kHeight));

    auto* banner = new QLabel(this);
    banner->setObjectName(QString::number(IDC_LOGIN_BANNER));
    banner->setGeometry(du.rect(0, 0, kWidth, kBannerHeight));
    banner->setAlignment(Qt::AlignCenter);
    // Uses the label's size after setGeometry, so the picture fills exactly the banner area.
    banner->setPixmap(bannerPixmap(images::loginBanner(), banner->size()));

    auto* userLabel = new QLabel(text(apptext::kUserNameLabel), this);
    userLabel->setGeometry(
        du.rect(kLabelLeft, kUserNameTop + kLabelDrop, kLabelWidth, kLabelHeight));
    m_userNameEdit = new QLineEdit(this);
    m_userNameEdit->setObjectName(QString::number(IDC_LOGIN_USERNAME));
    m_userNameEdit->setGeometry(du.rect(kEditLeft, kUserNameTop, kEditWidth, kEditHeight));

    auto* passwordLabel = new QLabel(text(apptext::kPasswordLabel), this);
    passwordLabel->setGeometry(
        du.rect(kLabelLeft, kPasswordTop + kLabelDrop, kLabelWidth, kLabelHeight));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QString::number(IDC_LOGIN_PASSWORD));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setGeometry(du.rect(kEditLeft, kPasswordTop, kEditWidth, kEditHeight));

    auto* login = plainButton(apptext::kLoginButton, IDC_LOGIN_LOGIN, this);
    login->setGeometry(du.rect(kLoginLeft, kButtonTop, kButtonWidth, kButtonHeight));
    m_registerButton = plainButton(apptext::kRegisterButton, IDC_LOGIN_REGISTER, this);
    m_registerButton->setGeometry(du.rect(kRegisterLeft, kButtonTop, kButtonWidth, kButtonHeight));
    auto* cancel = plainButton(apptext::kCancelButton, IDCANCEL, this);
    cancel->setGeometry(du.rect(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight));

    connect(login, &QPushButton::clicked, this, &CLoginDlg::OnLogin);
    connect(m_registerButton, &QPushButton::clicked, this, &CLoginDlg::OnRegister);
    connect(cancel, &QPushButton::clicked, this, &CLoginDlg::reject);

    setTabOrder(m_userNameEdit, m_passwordEdit);
    setTabOrder(m_passwordEdit, login);
    setTabOrder(login, m_registerButton);
    setTabOrder(m_registerButton, cancel);
    m_userNameEdit->setFocus();
}

void CLoginDlg::OnInitDialog() {
    // Cleared first, so that a reload after registration does not keep earlier stored values.
    m_storedUserName.clear();
    m_storedPassword.clear();

    const StoredLogin stored = m_store.load(this);
    // Registration is offered only while no store exists.
    if (stored.storeExists())
        m_registerButton->setEnabled(false);
    if (stored.setsStoredValues()) {
        m_storedUserName = stored.userName;
        m_storedPassword = stored.password;
    }
    if (stored.fillsDialog()) {
        m_userName = stored.userName;
        // The password is always typed, also after a registration reloaded the login.
        m_password.clear();
        // The focus goes to the password, because the user name comes filled in.
        m_passwordEdit->setFocus();
        showMembers();
    }
}

void CLoginDlg::readControls() {
    m_userName = m_userNameEdit->text();
    m_password = m_passwordEdit->text();
}

void CLoginDlg::showMembers() {
    m_userNameEdit->setText(m_userName);
    m_passwordEdit->setText(m_password);
}

void CLoginDlg::accept() {
    readControls();
    QDialog::accept();
}

void CLoginDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter counts only with no modifier other than the keypad flag. Shift+Enter and similar
    // combinations go to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A focused push button takes Enter as its own click, as a dialog's buttons do.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
        // Closes as accepted with the typed values, without running the login check.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CLoginDlg::OnLogin() {
    readControls();
    LoginCheck check(m_attempts, m_services, m_store);
    const LoginStep step =
        check.onLogin(m_userName, m_password, m_storedUserName, m_storedPassword);
    // When the step names no field, markField does nothing.
    QLineEdit* field = step.field == LoginField::UserName   ? m_userNameEdit
                       : step.field == LoginField::Password ? m_passwordEdit
                                                            : nullptr;
    const auto markField = [&] {
        if (!field)
            return;
        if (step.selectAll)
            field->selectAll();
        field->setFocus();
    };
    // fieldFirst decides whether the field is marked before or after the message box.
    if (step.fieldFirst)
        markField();
    if (!step.message.isEmpty())
        showDialogMessage(this, step.message, text(platform::kAppTitle));
    if (!step.fieldFirst)
        markField();

    switch (step.end) {
    case LoginStep::End::Accept:
        // Calls the base class directly, because the controls were already read at the start of
        // OnLogin.
        QDialog::accept();
        break;
    case LoginStep::End::Quit:
        reject();
        break;
    case LoginStep::End::Stay:
        break;
    }
}

void CLoginDlg::OnRegister() {
    CRegisterDlg dialog(m_services, m_store, this);
    // Reloads on acceptance, so the login that the registration stored fills the dialog.
    if (m_registerRunner(dialog) == QDialog::Accepted)
        OnInitDialog();
}
