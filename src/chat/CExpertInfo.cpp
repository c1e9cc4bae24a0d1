/*
 * Builds a dialog that shows one expert's details from values the caller passes in, with no lookup
 * of its own. The constructor creates the six value labels in its initializer list, lays them out
 * in a caption/value grid above a wrapped note and an OK button that accepts, and fixes the size.
 * Only then does it call OnInitDialog to fill the labels, so every label exists before a value or
 * picture is put into it.
 */
#include "chat/CExpertInfo.h"

#include "chat/ChatTexts.h"
#include "chat/PersonDisplay.h"
#include "controls/DialogUnits.h"
#include "forum/Catalogue.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Dialog template 223, in dialog units.
constexpr int kWidth = 258;
constexpr int kHeight = 201;

// Captions get the dialog as parent, so Qt deletes them with it, and no pointer to them is kept.
QLabel* caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

} // namespace

CExpertInfo::CExpertInfo(QWidget* parent, const QString& userName, const QString& nickName,
                         int headImage, const QString& credit, int level, int specialty)
    : QDialog(parent)
    , m_userName(person_display::valueLabel(IDC_EXPERT_USERNAME, chattext::kUserName, this))
    , m_nickName(person_display::valueLabel(IDC_EXPERT_NICKNAME, chattext::kNickName, this))
    , m_head(new QLabel(this))
    , m_credit(person_display::valueLabel(IDC_EXPERT_CREDIT, chattext::kCredit, this))
    , m_specialty(person_display::valueLabel(IDC_EXPERT_SPECIALTY, chattext::kSpecialty, this))
    , m_level(new QLabel(this)) {
    setObjectName(QString::number(IDD_EXPERT_INFO));
    setWindowTitle(QString::fromUtf8(chattext::kExpertInfoTitle));
    m_head->setObjectName(QString::number(IDC_EXPERT_HEAD));
    m_level->setObjectName(QString::number(IDC_EXPERT_LEVEL));

    auto* grid = new QGridLayout;
    const std::pair<const char*, QLabel*> rows[] = {
        {chattext::kUserName, m_userName},   {chattext::kNickName, m_nickName},
        {chattext::kHeadImage, m_head},      {chattext::kCredit, m_credit},
        {chattext::kSpecialty, m_specialty}, {chattext::kLevel, m_level},
    };
    int row = 0;
    for (const auto& [text, value] : rows) {
        QLabel* label = caption(text, this);
        // The buddy links each caption to its own value label, so a mnemonic in the caption text
        // moves focus to that row's value.
        label->setBuddy(value);
        grid->addWidget(label, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    // Only the value column stretches, so extra width goes to the values and the captions keep
    // their natural width.
    grid->setColumnStretch(1, 1);

    auto* note = caption(chattext::kExpertNote, this);
    note->setWordWrap(true);
    auto* ok = new QPushButton(QString::fromUtf8(chattext::kOk), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The size comes from the dialog-unit constants converted with the dialog's own font, so it
    // grows or shrinks with the font rather than staying a fixed pixel count.
    setFixedSize(DialogUnits(font()).size(kWidth, kHeight));

    OnInitDialog(userName, nickName, headImage, credit, level, specialty);
}

void CExpertInfo::OnInitDialog(const QString& userName, const QString& nickName, int headImage,
                               const QString& credit, int level, int specialty) {
    setWindowIcon(QIcon(images::programIcon()));
    person_display::showValue(m_userName, chattext::kUserName, userName);
    person_display::showValue(m_nickName, chattext::kNickName, nickName);
    person_display::showValue(m_credit, chattext::kCredit, credit);
    // ColumnPath gives no value for a specialty it does not know; the row is then set to an empty
    // string rather than left untouched.
    person_display::showValue(m_specialty, chattext::kSpecialty,
                              catalogue::ColumnPath(specialty).value_or(QString()));
    person_display::showPicture(m_head, chattext::kHeadImage, person_display::head(headImage),
                                headImage);
    person_display::showPicture(m_level, chattext::kLevel, person_display::level(level), level);
}
