/*
 * Builds the user information dialog and fills it from two sources: the user document handed in by
 * the caller and a score list fetched from the chat service for the user id. The constructor
 * builds every label first, then OnInitDialog shows the first User record's fields and head
 * picture and afterwards fills up to kScoreRows score rows. A parse or fetch failure shows a
 * message and stops filling, so every label not yet reached stays empty. Values go through
 * person_display, which keeps text plain and puts the shown value into each label's accessible
 * name.
 */
#include "chat/CUserInfoDlg.h"

#include "chat/ChatTexts.h"
#include "chat/PersonDisplay.h"
#include "controls/AccessibleCaption.h"
#include "controls/DialogUnits.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "res/resource.h"
#include "service/ResultDocument.h"
#include "session/ChatService.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Dialog template 243, in dialog units.
constexpr int kWidth = 317;
constexpr int kHeight = 313;

// Children of the User record of the user document.
enum UserField {
    // Indexes of children inside the User record, read through record.text and record.number.
    UserName = 1,
    UserNickName = 3,
    UserHeadImage = 4,
    UserPoints = 5,
    UserCredit = 7,
    UserAskCount = 13,
    UserReplyCount = 14,
};

// Children of a score record; child 0 is not shown.
enum ScoreField {
    ScoreValue = 1,
    ScoreForum = 2,
    ScoreLevel = 3,
};

// A caption label owned by its parent; buildControls makes it the buddy of its value label.
QLabel* caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

CUserInfoDlg::CUserInfoDlg(QWidget* parent, int userId, const QString& userDocument)
    : QDialog(parent)
    , m_userId(userId) {
    // The labels must exist before OnInitDialog writes into them, so building comes first.
    buildControls();
    OnInitDialog(userDocument);
}

void CUserInfoDlg::buildControls() {
    // Every widget's object name is its decimal resource id, so findChild can reach a control by
    // id.
    setObjectName(QString::number(IDD_USER_INFO));
    setWindowTitle(QString::fromUtf8(chattext::kUserInfoTitle));
    m_userName = person_display::valueLabel(IDC_USER_USERNAME, chattext::kUserName, this);
    m_nickName = person_display::valueLabel(IDC_USER_NICKNAME, chattext::kNickName, this);
    // The head is a plain label rather than a valueLabel because it shows a picture, not text.
    m_head = new QLabel(this);
    m_head->setObjectName(QString::number(IDC_USER_HEAD));
    m_head->setAccessibleName(accessibleNameOf(chattext::kHeadImage));
    m_credit = person_display::valueLabel(IDC_USER_CREDIT, chattext::kCredit, this);
    m_points = person_display::valueLabel(IDC_USER_POINTS, chattext::kPoints, this);
    m_ask = person_display::valueLabel(IDC_USER_ASK, chattext::kAsk, this);
    m_reply = person_display::valueLabel(IDC_USER_REPLY, chattext::kReply, this);

    auto* personal = new QGridLayout;
    const std::pair<const char*, QLabel*> rows[] = {
        {chattext::kUserName, m_userName}, {chattext::kNickName, m_nickName},
        {chattext::kHeadImage, m_head},    {chattext::kCredit, m_credit},
        {chattext::kPoints, m_points},     {chattext::kAsk, m_ask},
        {chattext::kReply, m_reply},
    };
    int row = 0;
    for (const auto& [text, value] : rows) {
        QLabel* label = caption(text, this);
        label->setBuddy(value);
        personal->addWidget(label, row, 0);
        personal->addWidget(value, row, 1);
        ++row;
    }
    // Only the value column stretches, so captions keep their natural width.
    personal->setColumnStretch(1, 1);

    auto* scores = new QGridLayout;
    scores->addWidget(caption(chattext::kForumColumn, this), 0, 0);
    scores->addWidget(caption(chattext::kScoreColumn, this), 0, 1);
    scores->addWidget(caption(chattext::kLevelColumn, this), 0, 2);
    // Each score row takes three consecutive ids: row 2 uses IDC_USER_SCORE_FIRST + 6, + 7 and + 8
    // for forum, score and level.
    for (int r = 0; r < kScoreRows; ++r) {
        const int first = IDC_USER_SCORE_FIRST + 3 * r;
        ScoreRow& line = m_scores[static_cast<size_t>(r)];
        line.forum = person_display::valueLabel(first, chattext::kForumColumn, this);
        line.score = person_display::valueLabel(first + 1, chattext::kScoreColumn, this);
        line.level = new QLabel(this);
        line.level->setObjectName(QString::number(first + 2));
        line.level->setAccessibleName(accessibleNameOf(chattext::kLevelColumn));
        // The minimum size keeps the level column wide enough even while no picture is shown.
        line.level->setMinimumSize(images::kLevelImageSize);
        // Rows are offset by one because row 0 holds the column captions.
        scores->addWidget(line.forum, r + 1, 0);
        scores->addWidget(line.score, r + 1, 1);
        scores->addWidget(line.level, r + 1, 2);
    }

    auto* ok = new QPushButton(QString::fromUtf8(chattext::kOk), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(personal);
    layout->addLayout(scores);
    layout->addStretch();
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The size comes from dialog units of the dialog's font, so it grows and shrinks with that
    // font.
    setFixedSize(DialogUnits(font()).size(kWidth, kHeight));
}

void CUserInfoDlg::OnInitDialog(const QString& userDocument) {
    const ResultDocument user = readResultDocument(userDocument, DocumentKind::User);
    // When the document does not parse, no field is filled and the score list is never asked for.
    if (!user.loaded) {
        showMessage(kDocumentLoadFailed);
        return;
    }
    // A document without a User record shows empty fields, like missing children.
    const DocumentRecord record = user.records.empty() ? DocumentRecord{} : user.records.front();
    person_display::showValue(m_userName, chattext::kUserName, record.text(UserName));
    person_display::showValue(m_nickName, chattext::kNickName, record.text(UserNickName));
    person_display::showValue(m_credit, chattext::kCredit, record.text(UserCredit));
    person_display::showValue(m_points, chattext::kPoints, record.text(UserPoints));
    person_display::showValue(m_ask, chattext::kAsk, record.text(UserAskCount));
    person_display::showValue(m_reply, chattext::kReply, record.text(UserReplyCount));
    // Head numbers above kMaxHeadImage give a null pixmap, which showPicture turns into a cleared
    // label; lower numbers still rely on person_display::head finding an image.
    const int head = record.number(UserHeadImage);
    person_display::showPicture(m_head, chattext::kHeadImage,
                                head <= kMaxHeadImage ? person_display::head(head) : QPixmap(),
                                head);

    // When the call yields no list, the personal fields already shown stay and only the score rows
    // remain empty.
    const std::optional<QString> list = chatServices()()->userScores(m_userId);
    if (!list) {
        showMessage(chattext::kScoresFailed);
        return;
    }
    const ResultDocument scores = readResultDocument(*list, DocumentKind::ScoreList);
    if (!scores.loaded) {
        showMessage(kDocumentLoadFailed);
        return;
    }
    // Rows beyond the record count stay empty and records beyond the row count are dropped: 3
    // records fill rows 0 to 2, 9 records fill all 7.
    for (size_t r = 0; r < scores.records.size() && r < m_scores.size(); ++r) {
        const DocumentRecord score = scores.records[r];
        const ScoreRow& line = m_scores[r];
        person_display::showValue(line.forum, chattext::kForumColumn, score.text(ScoreForum));
        person_display::showValue(line.score, chattext::kScoreColumn, score.text(ScoreValue));
        // A level without an image gives a null pixmap, so the cell is cleared and its accessible
        // name carries no number.
        const int level = score.number(ScoreLevel);
        person_display::showPicture(line.level, chattext::kLevelColumn,
                                    person_display::level(level), level);
    }
}

// Messages carry no icon and are parented to this dialog.
void CUserInfoDlg::showMessage(const char* text) {
    platform::showAppMessage(QString::fromUtf8(text), platform::MessageIcon::None, this);
}
