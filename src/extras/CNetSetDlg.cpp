/*
 * Builds the fixed-size network settings dialog by hand from dialog-unit constants, then sets its
 * defaults: the system setting chosen, the proxy type list filled and the proxy controls disabled.
 * The two radio buttons switch those controls on and off. On OK, accept copies every control into
 * m_form, whichever radio is chosen, and passes it to SaveNetSettings. A returned message is shown
 * and keeps the dialog open; otherwise the dialog closes as accepted.
 */
#include "extras/CNetSetDlg.h"

#include "controls/AccessibleCaption.h"
#include "controls/DialogUnits.h"
#include "extras/ExtrasTexts.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Dialog template 242, in dialog units.
constexpr int kWidth = 357;
constexpr int kHeight = 223;
constexpr int kRadioLeft = 71;
constexpr int kRadioHeight = 10;
constexpr int kSystemTop = 23;
constexpr int kSystemWidth = 77;
constexpr int kProxyTop = 44;
constexpr int kProxyWidth = 87;
constexpr int kLeftLabel = 71;
constexpr int kRightLabel = 212;
constexpr int kLabelWidth = 34;
constexpr int kLabelHeight = 8;
constexpr int kLabelDrop = 3;
constexpr int kLeftField = 107;
constexpr int kRightField = 246;
constexpr int kWideField = 90;
constexpr int kNarrowField = 54;
constexpr int kFieldHeight = 14;
constexpr int kTypeTop = 70;
constexpr int kTypeWidth = 91;
constexpr int kServerTop = 97;
constexpr int kPortTop = 99;
constexpr int kUserNameTop = 126;
constexpr int kPasswordTop = 127;
constexpr int kRegionTop = 155;
constexpr int kButtonTop = 202;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kOkLeft = 107;
constexpr int kCancelLeft = 215;

QString text(const char* value) {
    return QString::fromUtf8(value);
}

// Places a caption and its line edit. A field in the left column (left == kLeftField) gets its
// caption at kLeftLabel, and any other field at kRightLabel. The caption sits kLabelDrop lower so
// its text lines up with the edit's: the port field at top 99 has its caption at 102. The edit's
// object name is its resource id as a number, and the buddy link makes the caption's shortcut
// focus the edit.
QLineEdit* field(int id, const char* caption, int left, int top, int width, QWidget* parent,
                 const DialogUnits& du) {
    auto* label = new QLabel(text(caption), parent);
    label->setGeometry(du.rect(left == kLeftField ? kLeftLabel : kRightLabel, top + kLabelDrop,
                               kLabelWidth, kLabelHeight));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setGeometry(du.rect(left, top, width, kFieldHeight));
    edit->setAccessibleName(accessibleNameOf(caption));
    label->setBuddy(edit);
    return edit;
}

QRadioButton* radio(int id, const char* caption, int top, int width, QWidget* parent,
                    const DialogUnits& du) {
    auto* button = new QRadioButton(text(caption), parent);
    button->setObjectName(QString::number(id));
    button->setAccessibleName(button->text());
    button->setGeometry(du.rect(kRadioLeft, top, width, kRadioHeight));
    return button;
}

} // namespace

CNetSetDlg::CNetSetDlg(QWidget* parent)
    : QDialog(parent) {
    buildControls();
    // OnInitDialog sets state on the widgets that buildControls creates, so it must come second.
    OnInitDialog();
}

void CNetSetDlg::buildControls() {
    using namespace extrastext;
    setObjectName(QString::number(IDD_NETSET_DIALOG));
    setWindowTitle(text(kNetSetTitle));
    setWindowIcon(QIcon(images::programIcon()));
    const DialogUnits du(font());
    setFixedSize(du.size(kWidth, kHeight));

    m_systemRadio = radio(IDC_NETSET_SYSTEM, kUseSystemSetting, kSystemTop, kSystemWidth, this, du);
    m_proxyRadio = radio(IDC_NETSET_PROXY, kUseProxy, kProxyTop, kProxyWidth, this, du);

    auto* typeLabel = new QLabel(text(kTypeLabel), this);
    typeLabel->setGeometry(du.rect(kLeftLabel, kTypeTop + kLabelDrop, kLabelWidth, kLabelHeight));
    m_type = new QComboBox(this);
    m_type->setObjectName(QString::number(IDC_NETSET_TYPE));
    // Editable with NoInsert: the user may type a type name, but typed text never becomes a list
    // entry; selectedType maps it back to a position.
    m_type->setEditable(true);
    m_type->setInsertPolicy(QComboBox::NoInsert);
    m_type->setAccessibleName(accessibleNameOf(kTypeLabel));
    m_type->setGeometry(du.rect(kLeftField, kTypeTop, kTypeWidth, kFieldHeight));
    typeLabel->setBuddy(m_type);

    m_server = field(IDC_NETSET_SERVER, kServerLabel, kLeftField, kServerTop, kWideField, this, du);
    m_port = field(IDC_NETSET_PORT, kPortLabel, kRightField, kPortTop, kNarrowField, this, du);
    m_userName =
        field(IDC_NETSET_USERNAME, kUserNameLabel, kLeftField, kUserNameTop, kWideField, this, du);
    m_password = field(IDC_NETSET_PASSWORD, kPasswordLabel, kRightField, kPasswordTop, kNarrowField,
                       this, du);
    m_region = field(IDC_NETSET_REGION, kRegionLabel, kLeftField, kRegionTop, kWideField, this, du);

    auto* ok = new QPushButton(text(kOk), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    ok->setGeometry(du.rect(kOkLeft, kButtonTop, kButtonWidth, kButtonHeight));
    auto* cancel = new QPushButton(text(kCancel), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    cancel->setAccessibleName(cancel->text());
    // A focused Cancel never takes over as the button Enter presses; Enter stays with OK.
    cancel->setAutoDefault(false);
    cancel->setGeometry(du.rect(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight));

    connect(m_systemRadio, &QRadioButton::clicked, this, &CNetSetDlg::OnUseSystem);
    connect(m_proxyRadio, &QRadioButton::clicked, this, &CNetSetDlg::OnUseProxy);
    connect(ok, &QPushButton::clicked, this, &CNetSetDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNetSetDlg::reject);
}

void CNetSetDlg::OnInitDialog() {
    using namespace extrastext;
    m_systemRadio->setChecked(true);
    // Each entry's list position is what selectedType returns and accept stores as proxyType, so
    // each entry is inserted at the position named by its kProxy constant.
    m_type->insertItem(kProxyNone, text(kNoProxy));
    m_type->insertItem(kProxySocks5, text(kSocks5Proxy));
    m_type->insertItem(kProxyHttp, text(kHttpProxy));
    m_type->setCurrentIndex(kProxyNone);
    // Checking the radio in code does not emit clicked, so OnUseSystem never runs for the default
    // and the controls are disabled here directly.
    enableProxyControls(false);
}

void CNetSetDlg::OnUseSystem() {
    enableProxyControls(false);
}

void CNetSetDlg::OnUseProxy() {
    enableProxyControls(true);
}

// Only the type list and the five fields; both radios stay enabled so the user can always switch
// back. Disabled fields keep their text.
void CNetSetDlg::enableProxyControls(bool enable) {
    for (QWidget* control :
         std::array<QWidget*, 6>{m_type, m_server, m_port, m_userName, m_password, m_region})
        control->setEnabled(enable);
}

int CNetSetDlg::selectedType() const {
    // Searches the list for the edit text with MatchFixedString, an exact but case-insensitive
    // match. Typed "http proxy" gives the HTTP entry's position, and a text not in the list gives
    // -1.
    return m_type->findText(m_type->currentText(), Qt::MatchFixedString);
}

void CNetSetDlg::accept() {
    // Every field is copied, disabled or not; only useProxy records which radio is chosen.
    m_form.useProxy = !m_systemRadio->isChecked();
    m_form.proxyType = selectedType();
    m_form.server = m_server->text();
    m_form.port = m_port->text();
    m_form.userName = m_userName->text();
    m_form.password = m_password->text();
    m_form.region = m_region->text();
    // A message from SaveNetSettings is shown and the dialog stays open with every field as typed;
    // only a save that returns nothing closes the dialog as accepted.
    if (const std::optional<const char*> missing = SaveNetSettings(m_form)) {
        platform::showAppMessage(text(*missing), platform::MessageIcon::None, this);
        return;
    }
    QDialog::accept();
}
