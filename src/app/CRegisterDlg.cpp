/*
 * Lays out the registration form by hand from dialog-unit constants, fills the head-image box, and
 * on OK runs the whole registration synchronously. m_form is the state shared by readControls,
 * showMembers and OnReset: readControls copies the controls into it, and showMembers writes it
 * back. OnOK reads the form first, checks it with checkRegistration and asks a fresh account
 * service to create the user. finishRegistration then decides whether the login is saved through
 * the CredentialStore and how the dialog ends. While OnOK runs, a wait window and a wait cursor
 * are up, and endWaiting removes both on the refusal path and after the create call.
 */
#include "app/CRegisterDlg.h"

#include "app/AppTexts.h"
#include "app/CRegWaitDlg.h"
#include "app/DialogMessage.h"
#include "controls/CIconComboBox.h"
#include "controls/DialogUnits.h"
#include "platform/MessageBox.h"
#include "platform/ProcessorId.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Dialog template 132, in dialog units.
constexpr int kWidth = 263;
constexpr int kHeight = 329;
constexpr int kGroupLeft = 7;
constexpr int kGroupWidth = 249;
constexpr int kCompulsoryTop = 7;
constexpr int kCompulsoryHeight = 156;
constexpr int kOptionalTop = 170;
constexpr int kOptionalHeight = 124;
constexpr int kLabelLeft = 16;
constexpr int kLabelWidth = 104;
constexpr int kLabelHeight = 8;
// Fields are 14 units tall and labels 8, so dropping a label by 3 units centres it on its field:
// (14 - 8) / 2 = 3.
constexpr int kLabelDrop = 3;
constexpr int kFieldLeft = 122;
constexpr int kFieldWidth = 124;
constexpr int kFieldHeight = 14;
// row() spaces fields 21 units apart, which leaves 7 units between 14-unit fields.
constexpr int kRowStep = 21;
// Both first rows sit 13 units below their group's top: 20 - 7 and 183 - 170.
constexpr int kFirstCompulsoryRow = 20;
constexpr int kFirstOptionalRow = 183;
// The head-image box is taller than a field row because it shows icons.
constexpr int kHeadImageBoxWidth = 40;
constexpr int kHeadImageBoxHeight = 24;
constexpr int kRadioWidth = 50;
// 180 = 122 + 50 + 8, so the female button starts 8 units after the 50-unit male button.
constexpr int kFemaleLeft = 180;
constexpr int kButtonTop = 304;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 16;
// OK spans 70 to 120 and Reset spans 143 to 193, so the pair is centred in the 263-unit width: (70
// + 193) / 2 = 131.5.
constexpr int kOkLeft = 70;
constexpr int kResetLeft = 143;

// Edit limits of the form, in characters.
constexpr int kUserNameLimit = 16;
constexpr int kPasswordLimit = 16;
constexpr int kNickNameLimit = 16;
constexpr int kTrueNameLimit = 20;

QString text(const char* value) {
    return QString::fromUtf8(value);
}

// For example, row(20, 5) = 125 for the head-image row, and row(183, 4) = 267 for the address,
// whose bottom at 281 stays inside the optional group, which ends at 170 + 124 = 294.
int row(int first, int index) {
    return first + index * kRowStep;
}

} // namespace

// platform::machineId is the default machine identifier until setMachineIdSource replaces it. The
// controls must exist before OnInitDialog fills them.
CRegisterDlg::CRegisterDlg(AccountServiceFactory services, CredentialStore& store, QWidget* parent)
    : QDialog(parent)
    , m_services(std::move(services))
    , m_store(store)
    , m_machineId(&platform::machineId) {
    buildControls();
    OnInitDialog();
}

void CRegisterDlg::setMachineIdSource(MachineIdSource source) {
    m_machineId = std::move(source);
}

// Each edit's object name is its control id as a number, so refuse() can find it with findChild
// from FieldRefusal::field.
QLineEdit* CRegisterDlg::addEdit(int id, const char* label, int top) {
    const DialogUnits du(font());
    auto* caption = new QLabel(text(label), this);
    caption->setGeometry(du.rect(kLabelLeft, top + kLabelDrop, kLabelWidth, kLabelHeight));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setGeometry(du.rect(kFieldLeft, top, kFieldWidth, kFieldHeight));
    return edit;
}

void CRegisterDlg::buildControls() {
    setObjectName(QString::number(IDD_REGISTER_DIALOG));
    setWindowTitle(text(apptext::kRegisterTitle));
    setWindowIcon(QIcon(images::programIcon()));
    const DialogUnits du(font());
    // The fixed size keeps the hand-placed layout from being stretched.
    setFixedSize(du.size(kWidth, kHeight));

    auto* compulsory = new QGroupBox(text(apptext::kRegCompulsory), this);
    compulsory->setGeometry(du.rect(kGroupLeft, kCompulsoryTop, kGroupWidth, kCompulsoryHeight));
    auto* optional = new QGroupBox(text(apptext::kRegOptional), this);
    optional->setGeometry(du.rect(kGroupLeft, kOptionalTop, kGroupWidth, kOptionalHeight));

    m_userNameEdit =
        addEdit(IDC_REG_USERNAME, apptext::kRegUserNameLabel, row(kFirstCompulsoryRow, 0));
    m_passwordEdit =
        addEdit(IDC_REG_PASSWORD, apptext::kRegPasswordLabel, row(kFirstCompulsoryRow, 1));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_confirmEdit =
        addEdit(IDC_REG_CONFIRM, apptext::kRegConfirmLabel, row(kFirstCompulsoryRow, 2));
    m_confirmEdit->setEchoMode(QLineEdit::Password);
    m_nickNameEdit =
        addEdit(IDC_REG_NICKNAME, apptext::kRegNickNameLabel, row(kFirstCompulsoryRow, 3));
    m_emailEdit = addEdit(IDC_REG_EMAIL, apptext::kRegEmailLabel, row(kFirstCompulsoryRow, 4));

    // The head-image row is the sixth compulsory row: 20 + 5 * 21 = 125.
    const int headTop = row(kFirstCompulsoryRow, 5);
    auto* headLabel = new QLabel(text(apptext::kRegHeadImageLabel), this);
    headLabel->setGeometry(du.rect(kLabelLeft, headTop + kLabelDrop, kLabelWidth, kLabelHeight));
    m_headImageBox = new CIconComboBox(this);
    m_headImageBox->setObjectName(QString::number(IDC_REG_HEADIMAGE));
    m_headImageBox->setGeometry(
        du.rect(kFieldLeft, headTop, kHeadImageBoxWidth, kHeadImageBoxHeight));

    m_trueNameEdit =
        addEdit(IDC_REG_TRUENAME, apptext::kRegTrueNameLabel, row(kFirstOptionalRow, 0));
    m_phoneEdit = addEdit(IDC_REG_PHONE, apptext::kRegPhoneLabel, row(kFirstOptionalRow, 1));

    const int genderTop = row(kFirstOptionalRow, 2);
    auto* genderLabel = new QLabel(text(apptext::kRegGenderLabel), this);
    genderLabel->setGeometry(
        du.rect(kLabelLeft, genderTop + kLabelDrop, kLabelWidth, kLabelHeight));
    m_maleButton = new QRadioButton(text(apptext::kRegMale), this);
    m_maleButton->setObjectName(QString::number(IDC_REG_MALE));
    m_maleButton->setGeometry(du.rect(kFieldLeft, genderTop, kRadioWidth, kFieldHeight));
    m_femaleButton = new QRadioButton(text(apptext::kRegFemale), this);
    m_femaleButton->setObjectName(QString::number(IDC_REG_FEMALE));
    m_femaleButton->setGeometry(du.rect(kFemaleLeft, genderTop, kRadioWidth, kFieldHeight));

    m_recommenderEdit =
        addEdit(IDC_REG_RECOMMENDER, apptext::kRegRecommenderLabel, row(kFirstOptionalRow, 3));
    m_addressEdit = addEdit(IDC_REG_ADDRESS, apptext::kRegAddressLabel, row(kFirstOptionalRow, 4));

    m_okButton = new QPushButton(text(apptext::kRegOk), this);
    m_okButton->setObjectName(QString::number(IDOK));
    // OK is the default button, and Reset opts out of auto-default, so Enter in a field clicks OK
    // and never Reset.
    m_okButton->setDefault(true);
    m_okButton->setGeometry(du.rect(kOkLeft, kButtonTop, kButtonWidth, kButtonHeight));
    auto* reset = new QPushButton(text(apptext::kRegReset), this);
    reset->setObjectName(QString::number(IDC_REG_RESET));
    reset->setAutoDefault(false);
    reset->setGeometry(du.rect(kResetLeft, kButtonTop, kButtonWidth, kButtonHeight));

    connect(m_okButton, &QPushButton::clicked, this, &CRegisterDlg::OnOK);
    connect(reset, &QPushButton::clicked, this, &CRegisterDlg::OnReset);
}

void CRegisterDlg::OnInitDialog() {
    // position is taken before each add, so the first id in kHeadImageIds gets image 1, the second
    // gets image 2, and so on.
    for (int id : kHeadImageIds) {
        const int position = m_headImageBox->count() + 1;
        m_headImageBox->AddIcon(QIcon(images::headImage(position)), id);
    }
    // Male is preselected. showMembers then selects m_headImageId, which starts at
    // kInitialHeadImageId, and puts focus on the user name.
    m_form.male = true;
    showMembers();
    m_userNameEdit->setFocus();
}

void CRegisterDlg::readControls() {
    // The selected id is kept in the member as well as in the form, so OnReset and showMembers
    // keep selecting it after the form is cleared.
    m_headImageId = m_headImageBox->GetSelectedIconId();
    m_form.userName = m_userNameEdit->text();
    m_form.password = m_passwordEdit->text();
    m_form.confirmation = m_confirmEdit->text();
    m_form.nickName = m_nickNameEdit->text();
    m_form.email = m_emailEdit->text();
    m_form.trueName = m_trueNameEdit->text();
    m_form.phone = m_phoneEdit->text();
    m_form.address = m_addressEdit->text();
    m_form.recommender = m_recommenderEdit->text();
    // There is no separate female value: an unchecked male button means female.
    m_form.male = m_maleButton->isChecked();
    m_form.headImageId = m_headImageId;
}

void CRegisterDlg::showMembers() {
    m_headImageBox->SelectIconId(m_headImageId);
    // Only the user name, password, nickname and true name get length limits. The confirmation,
    // email, phone, address and recommender fields are left unlimited.
    m_userNameEdit->setMaxLength(kUserNameLimit);
    m_userNameEdit->setText(m_form.userName);
    m_passwordEdit->setMaxLength(kPasswordLimit);
    m_passwordEdit->setText(m_form.password);
    m_confirmEdit->setText(m_form.confirmation);
    m_nickNameEdit->setMaxLength(kNickNameLimit);
    m_nickNameEdit->setText(m_form.nickName);
    m_emailEdit->setText(m_form.email);
    m_trueNameEdit->setMaxLength(kTrueNameLimit);
    m_trueNameEdit->setText(m_form.trueName);
    m_phoneEdit->setText(m_form.phone);
    m_addressEdit->setText(m_form.address);
    m_recommenderEdit->setText(m_form.recommender);
    m_maleButton->setChecked(m_form.male);
    m_femaleButton->setChecked(!m_form.male);
}

void CRegisterDlg::OnReset() {
    // The head image stays at the one last read from the box.
    m_form = RegistrationForm();
    // The emptied form is written back to the controls, which clears every typed field.
    showMembers();
}

void CRegisterDlg::endWaiting() {
    // QPointer turns null if the wait window is already gone, and deleting null does nothing.
    delete m_waitWindow.data();
    // This pairs with the setOverrideCursor in OnOK, which each path out of OnOK reaches once.
    QApplication::restoreOverrideCursor();
}

void CRegisterDlg::refuse(const FieldRefusal& refusal) {
    endWaiting();
    // OK is re-enabled so the user can correct the field and try again.
    m_okButton->setEnabled(true);
    showDialogMessage(this, refusal.message, refusal.caption);
    // Only line edits are looked up by id, so a refusal naming another control moves no focus.
    if (auto* field = findChild<QLineEdit*>(QString::number(refusal.field))) {
        if (refusal.selectAll)
            field->selectAll();
        field->setFocus();
    }
}

void CRegisterDlg::OnOK() {
    // OK stays disabled during the synchronous checks, so a second click cannot start another
    // registration.
    m_okButton->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait window has no parent, so the dialog does not own it and only endWaiting deletes it.
    m_waitWindow = new CRegWaitDlg(nullptr);
    m_waitWindow->showNow();
    readControls();

    // A refusal ends the wait state and returns the user to the form without contacting the create
    // call.
    if (const std::optional<FieldRefusal> refusal = checkRegistration(m_form, m_services)) {
        refuse(*refusal);
        return;
    }
    // An empty optional and false are both handed on to finishRegistration. The save lambda runs
    // only if finishRegistration calls it.
    const std::optional<bool> created =
        m_services()->createNewUser(newUserRecord(m_form, m_machineId()));
    endWaiting();

    const RegistrationEnd end = finishRegistration(
        created, [this] { return m_store.save(m_form.userName, m_form.password); });
    // finishRegistration decides whether OK becomes usable again, for example when the dialog
    // stays open.
    m_okButton->setEnabled(end.okEnabled);
    if (!end.message.isEmpty())
        showDialogMessage(this, end.message, text(platform::kAppTitle));
    switch (end.result) {
    case RegistrationEnd::Result::Accepted:
        accept();
        break;
    case RegistrationEnd::Result::Rejected:
        reject();
        break;
    case RegistrationEnd::Result::StayOpen:
        break;
    }
}
