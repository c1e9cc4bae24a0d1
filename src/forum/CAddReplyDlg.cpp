/*
 * Builds the reply dialog and fills its read-only question and asker lines from the thread
 * document fetched for selection().CurrentPostId. On Send it stores the reply through the forum
 * service, passing the current post, the user and the column. The caption comes from the catalogue
 * for the current column. An empty reply is refused before any service call. A service failure
 * shows kReplyFailed and keeps the text.
 */
#include "forum/CAddReplyDlg.h"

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

namespace {

// Fields of the thread document the dialog shows.
enum ThreadField {
    // Field indexes read through DocumentRecord::text from the first record of a Thread document.
    ThreadUserName = 6,
    ThreadNickName = 7,
    ThreadTitle = 10,
};

// The asker's nick name stands in full-width parentheses behind his user name.
constexpr char16_t kOpenParenthesis = u'\uFF08';
constexpr char16_t kCloseParenthesis = u'\uFF09';

} // namespace

CAddReplyDlg::CAddReplyDlg(QWidget* parent)
    : QDialog(parent) {
    buildControls();
    OnInitDialog();
}

CAddReplyDlg::~CAddReplyDlg() = default;

void CAddReplyDlg::buildControls() {
    postdialog::setUp(*this, IDD_ADD_REPLY, forumtext::kReplyDialogTitle);
    m_caption = postdialog::addCaption(*this, IDC_REPLY_CAPTION);
    m_questionEdit = postdialog::addLine(*this, 0, forumtext::kQuestionLabel, IDC_REPLY_QUESTION,
                                         postdialog::kFullWidth, QStringLiteral("Question"));
    // Question and asker are shown for reference only; the user cannot edit either.
    m_questionEdit->setReadOnly(true);
    m_askerEdit = postdialog::addLine(*this, 1, forumtext::kAskerLabel, IDC_REPLY_ASKER,
                                      postdialog::kHalfWidth, QStringLiteral("Asker"));
    m_askerEdit->setReadOnly(true);
    m_replyEdit = postdialog::addContent(*this, forumtext::kReplyLabel, IDC_REPLY_TEXT,
                                         question::kMaxContentChars, QStringLiteral("Reply"));
    postdialog::addButtons(*this, [this] { OnOK(); });
}

void CAddReplyDlg::OnInitDialog() {
    const SelectionState& state = selection();
    m_caption->setText(catalogue::DialogCaption(state.CurrentColumnId).value_or(QString()));
    // An unanswered call leaves no document, which is told as one that does not load.
    const std::optional<QString> thread = forumServices()()->threadById(state.CurrentPostId);
    const ResultDocument document =
        readResultDocument(thread.value_or(QString()), DocumentKind::Thread);
    // A load failure shows a message but leaves the dialog usable, and a loaded document without
    // records leaves both lines blank.
    if (!document.loaded) {
        showMessage(kDocumentLoadFailed);
    } else if (!document.records.empty()) {
        // Only the first record is read. A user name U and a nick name N show as U（N）.
        const DocumentRecord post = document.records.front();
        m_askerEdit->setText(post.text(ThreadUserName) + QChar(kOpenParenthesis) +
                             post.text(ThreadNickName) + QChar(kCloseParenthesis));
        m_questionEdit->setText(post.text(ThreadTitle));
    }
    m_replyEdit->setFocus();
}

void CAddReplyDlg::OnOK() {
    m_reply = m_replyEdit->toPlainText();
    // The check looks at the text as typed; trimming happens only after it passes.
    if (m_reply.isEmpty()) {
        showMessage(forumtext::kReplyBlank);
        m_replyEdit->setFocus();
        return;
    }
    // The box keeps what was typed, and only the value that is sent is trimmed.
    m_reply = m_reply.trimmed();
    const SelectionState& state = selection();
    const std::optional<StoredPost> reply = forumServices()()->createReply(
        state.CurrentPostId, MainFrameInterface::currentIdentity().userId, state.CurrentColumnId,
        m_reply);
    // Either no answer or an answer with stored false keeps the dialog open with kReplyFailed.
    if (reply && reply->stored) {
        accept();
        return;
    }
    showMessage(forumtext::kReplyFailed);
}

void CAddReplyDlg::showMessage(const char* text) {
    platform::showAppMessage(QString::fromUtf8(text), platform::MessageIcon::None, this);
}
