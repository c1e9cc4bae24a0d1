/*
 * Builds the question dialog's controls, fills them with starting values, and on Send reads them
 * back, runs question::checkQuestion against the current identity's points and credit, and asks
 * the forum service to create the post. The constructor builds the controls before OnInitDialog
 * because OnInitDialog writes into them. Each refusal shows a message and, where a field is to
 * blame, moves the focus there. Only a result whose stored flag is set closes the dialog through
 * accept().
 */
#include "forum/CAddPostDlg.h"

#include "forum/Catalogue.h"
#include "forum/ContentEdit.h"
#include "forum/ForumTexts.h"
#include "forum/PostDialogLayout.h"
#include "forum/QuestionCheck.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "service/ResultDocument.h"
#include "session/ForumService.h"
#include "session/MainFrameInterface.h"
#include "session/SelectionState.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

CAddPostDlg::CAddPostDlg(QWidget* parent)
    : QDialog(parent) {
    buildControls();
    OnInitDialog();
}

CAddPostDlg::~CAddPostDlg() = default;

void CAddPostDlg::buildControls() {
    postdialog::setUp(*this, IDD_ADD_POST, forumtext::kPostDialogTitle);
    m_caption = postdialog::addCaption(*this, IDC_POST_CAPTION);
    m_titleEdit = postdialog::addLine(*this, 0, forumtext::kTitleLabel, IDC_POST_TITLE,
                                      postdialog::kFullWidth, QStringLiteral("Title"));
    m_pointsEdit = postdialog::addLine(*this, 1, forumtext::kPointsLabel, IDC_POST_POINTS,
                                       postdialog::kNumberWidth, QStringLiteral("Points"));
    // Only digits, or nothing, can be typed into the points box, so readControls never sees a sign
    // or letters; whether the number is in range is still left to checkQuestion.
    m_pointsEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), m_pointsEdit));
    postdialog::addNote(*this, 1, postdialog::kNumberWidth, forumtext::kPointsRange);
    m_contentEdit = postdialog::addContent(*this, forumtext::kContentLabel, IDC_POST_CONTENT,
                                           question::kMaxContentChars, QStringLiteral("Content"));
    postdialog::addButtons(*this, [this] { OnOK(); });
}

void CAddPostDlg::OnInitDialog() {
    // The title limit is set on the line edit, while the content limit is handed to addContent
    // when the box is built.
    m_titleEdit->setMaxLength(question::kMaxTitleChars);
    // A column the catalogue has no caption for leaves the caption empty instead of failing.
    m_caption->setText(catalogue::DialogCaption(selection().CurrentColumnId).value_or(QString()));
    // The stored value and the box start equal, so the box shows kInitialPoints until the user
    // types.
    m_points = question::kInitialPoints;
    m_pointsEdit->setText(QString::number(m_points));
    m_titleEdit->setFocus();
}

void CAddPostDlg::readControls() {
    m_title = m_titleEdit->text();
    // The number read here is what checkQuestion weighs against the range and the user's own
    // points.
    m_points = atoiLike(m_pointsEdit->text());
    m_content = m_contentEdit->toPlainText();
}

void CAddPostDlg::OnOK() {
    readControls();
    const LoginIdentity identity = MainFrameInterface::currentIdentity();
    // checkQuestion returns a single Refusal, and the switch only maps it to a message and a focus
    // target; None falls through to sending.
    switch (
        question::checkQuestion(m_title, m_points, m_content, identity.points, identity.credit)) {
    case question::Refusal::PointsOutOfRange:
        showMessage(forumtext::kPointsOutOfRange);
        focusPoints();
        return;
    case question::Refusal::BlankTitle:
        showMessage(forumtext::kTitleBlank);
        m_titleEdit->setFocus();
        return;
    case question::Refusal::BlankContent:
        showMessage(forumtext::kContentBlank);
        m_contentEdit->setFocus();
        return;
    case question::Refusal::PointsNotEnough:
        showMessage(forumtext::kPointsNotEnough);
        focusPoints();
        return;
    // Credit cannot be changed in this dialog, so no field gets the focus.
    case question::Refusal::CreditTooLow:
        showMessage(forumtext::kCreditTooLow);
        return;
    case question::Refusal::None:
        break;
    }
    // The values are sent trimmed; the boxes keep what was typed.
    m_title = m_title.trimmed();
    m_content = m_content.trimmed();
    const std::optional<StoredPost> post = forumServices()()->createPost(
        identity.userId, m_title, selection().CurrentColumnId, m_points, m_content);
    // No answer at all and an answer with stored false both end in kPostFailed, with the dialog
    // left open.
    if (post && post->stored) {
        accept();
        return;
    }
    showMessage(forumtext::kPostFailed);
}

void CAddPostDlg::focusPoints() {
    m_pointsEdit->selectAll();
    m_pointsEdit->setFocus();
}

void CAddPostDlg::showMessage(const char* text) {
    // The texts are UTF-8 byte strings and are converted before being shown with this dialog as
    // parent.
    platform::showAppMessage(QString::fromUtf8(text), platform::MessageIcon::None, this);
}
