/*
 * A dialog that mails a forum thread to a friend. The constructor lays out fixed controls in
 * dialog units and loads the thread's title from the forum service. On Send it copies the fields
 * into m_form, checks them with ThreadMailCheck, builds a CMailMessage and sends it, and it closes
 * only when the mail went out. Every refusal or failure is shown in a message box, and the dialog
 * stays open with its fields kept.
 */
#include "extras/CEmailDialog.h"

#include "controls/AccessibleCaption.h"
#include "controls/DialogUnits.h"
#include "extras/ExtrasTexts.h"
#include "extras/mail/CMailMessage.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "service/ResultDocument.h"
#include "session/ForumService.h"
#include "session/ServiceCall.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Dialog template 241, in dialog units.
constexpr int kWidth = 387;
constexpr int kHeight = 303;
constexpr int kLabelLeft = 33;
constexpr int kLabelWidth = 46;
constexpr int kLabelHeight = 8;
constexpr int kLabelDrop = 3;
constexpr int kTitleLeft = 81;
constexpr int kTitleTop = 18;
constexpr int kTitleWidth = 281;
constexpr int kEditLeft = 82;
constexpr int kEditWidth = 240;
constexpr int kEditHeight = 14;
constexpr int kFriendTop = 34;
constexpr int kSubjectTop = 52;
constexpr int kNameTop = 70;
constexpr int kAddressTop = 88;
constexpr int kAttachmentsTop = 105;
constexpr int kContentLabelTop = 108;
constexpr int kContentTop = 119;
constexpr int kContentWidth = 324;
constexpr int kContentHeight = 156;
constexpr int kButtonTop = 282;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kSendLeft = 121;
constexpr int kCancelLeft = 217;

QString text(const char* value) {
    return QString::fromUtf8(value);
}

// The label sits kLabelDrop lower than the given top, so its text lines up with the edit field in
// the same row.
QLabel* label(const char* caption, int top, QWidget* parent, const DialogUnits& du) {
    auto* label = new QLabel(text(caption), parent);
    label->setGeometry(du.rect(kLabelLeft, top + kLabelDrop, kLabelWidth, kLabelHeight));
    return label;
}

QLineEdit* edit(int id, const char* caption, int top, QWidget* parent, const DialogUnits& du) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::number(id));
    field->setGeometry(du.rect(kEditLeft, top, kEditWidth, kEditHeight));
    field->setAccessibleName(accessibleNameOf(caption));
    return field;
}

} // namespace

CEmailDialog::CEmailDialog(QWidget* parent, int threadId)
    : QDialog(parent)
    , m_threadId(threadId) {
    buildControls();
    OnInitDialog();
}

void CEmailDialog::buildControls() {
    using namespace extrastext;
    setObjectName(QString::number(IDD_EMAIL_DIALOG));
    setWindowTitle(text(kEmailTitle));
    setWindowIcon(QIcon(images::programIcon()));
    // All geometry goes through DialogUnits built from the dialog's font, so the sizes follow that
    // font instead of fixed pixels.
    const DialogUnits du(font());
    setFixedSize(du.size(kWidth, kHeight));

    // Passing kTitleTop - kLabelDrop cancels the label's drop, so the label lands at 18 - 3 + 3 =
    // 18, the same row as the title.
    QLabel* titleLabel = label(kThreadTitleLabel, kTitleTop - kLabelDrop, this, du);
    m_title = new QLabel(this);
    m_title->setObjectName(QString::number(IDC_EMAIL_TITLE));
    // The title comes from the server: never markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setGeometry(du.rect(kTitleLeft, kTitleTop, kTitleWidth, kLabelHeight));
    m_title->setAccessibleName(accessibleNameOf(kThreadTitleLabel));
    titleLabel->setBuddy(m_title);

    label(kFriendEmailLabel, kFriendTop, this, du);
    m_friendEdit = edit(IDC_EMAIL_FRIEND, kFriendEmailLabel, kFriendTop, this, du);
    label(kSubjectLabel, kSubjectTop, this, du);
    m_subjectEdit = edit(IDC_EMAIL_SUBJECT, kSubjectLabel, kSubjectTop, this, du);
    label(kYourNameLabel, kNameTop, this, du);
    m_nameEdit = edit(IDC_EMAIL_NAME, kYourNameLabel, kNameTop, this, du);
    label(kYourEmailLabel, kAddressTop, this, du);
    m_addressEdit = edit(IDC_EMAIL_ADDRESS, kYourEmailLabel, kAddressTop, this, du);
    // The attachments field has no label, stays hidden and is left out of the tab chain, yet
    // readControls still copies its text into m_form.
    m_attachmentsEdit = edit(IDC_EMAIL_ATTACHMENTS, kAttachmentsName, kAttachmentsTop, this, du);
    m_attachmentsEdit->hide();

    auto* contentLabel = new QLabel(text(kContentLabel), this);
    contentLabel->setGeometry(du.rect(kLabelLeft, kContentLabelTop, kLabelWidth, kLabelHeight));
    m_contentEdit = new QPlainTextEdit(this);
    m_contentEdit->setObjectName(QString::number(IDC_EMAIL_CONTENT));
    m_contentEdit->setGeometry(du.rect(kLabelLeft, kContentTop, kContentWidth, kContentHeight));
    m_contentEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets Tab move on to Send instead of inserting a tab into the content.
    m_contentEdit->setTabChangesFocus(true);
    m_contentEdit->setAccessibleName(accessibleNameOf(kContentLabel));

    m_send = new QPushButton(text(kSend), this);
    m_send->setObjectName(QString::number(IDOK));
    m_send->setAccessibleName(m_send->text());
    // Enter sends. Cancel is not auto-default, so focus on Cancel doesn't take Enter over from
    // Send.
    m_send->setDefault(true);
    m_send->setGeometry(du.rect(kSendLeft, kButtonTop, kButtonWidth, kButtonHeight));
    m_cancel = new QPushButton(text(kCancel), this);
    m_cancel->setObjectName(QString::number(IDCANCEL));
    m_cancel->setAccessibleName(m_cancel->text());
    m_cancel->setAutoDefault(false);
    m_cancel->setGeometry(du.rect(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight));
    connect(m_send, &QPushButton::clicked, this, &CEmailDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CEmailDialog::reject);

    setTabOrder(m_friendEdit, m_subjectEdit);
    setTabOrder(m_subjectEdit, m_nameEdit);
    setTabOrder(m_nameEdit, m_addressEdit);
    setTabOrder(m_addressEdit, m_contentEdit);
    setTabOrder(m_contentEdit, m_send);
    setTabOrder(m_send, m_cancel);
    m_friendEdit->setFocus();
}

void CEmailDialog::OnInitDialog() {
    // Either a missing thread document or a missing title leads to the message, and the title
    // label then stays empty, as does threadTitle().
    const std::optional<QString> document = forumServices()()->threadById(m_threadId);
    const std::optional<QString> title = document ? ThreadTitle(*document) : std::nullopt;
    if (!title) {
        // The dialog stays usable; the block then names no title.
        showMessage(QString::fromLatin1(kDocumentLoadFailed));
        return;
    }
    m_title->setText(*title);
}

QString CEmailDialog::threadTitle() const {
    return m_title->text();
}

void CEmailDialog::readControls() {
    m_form.friendAddress = m_friendEdit->text();
    m_form.subject = m_subjectEdit->text();
    m_form.userName = m_nameEdit->text();
    m_form.userAddress = m_addressEdit->text();
    m_form.content = m_contentEdit->toPlainText();
    m_form.attachments = m_attachmentsEdit->text();
}

// Overrides QDialog::accept, so Send and Enter both pass through validation. Only the Sent outcome
// reaches the base accept and closes the dialog.
void CEmailDialog::accept() {
    readControls();
    if (const std::optional<const char*> refusal = ThreadMailCheck(m_form)) {
        showMessage(text(*refusal));
        return;
    }
    // The buttons are disabled and the wait cursor is shown for the whole send, and setBusy(false)
    // always follows before any outcome is handled.
    setBusy(true);
    CMailMessage message;
    BuildThreadMail(m_form, m_threadId, m_title->text(), message);
    const ThreadMailResult result = ServiceCall::run([&] { return SendThreadMail(message); });
    setBusy(false);
    switch (result.outcome) {
    case ThreadMailResult::Sent:
        QDialog::accept();
        return;
    case ThreadMailResult::ConnectFailed:
        showMessage(text(extrastext::kServerFailure).arg(result.error), true);
        break;
    case ThreadMailResult::SendFailed:
        // The server's reply is raw bytes, read as UTF-8 for the message.
        showMessage(text(extrastext::kSendFailure).arg(QString::fromUtf8(result.reply)), true);
        break;
    }
}

// Override cursors form a stack in QApplication, so each setBusy(true) must be matched by one
// setBusy(false).
void CEmailDialog::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    m_send->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
}

// Error messages get the error icon; all others get none.
void CEmailDialog::showMessage(const QString& message, bool error) {
    platform::showAppMessage(
        message, error ? platform::MessageIcon::Error : platform::MessageIcon::None, this);
}
