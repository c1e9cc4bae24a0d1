/*
 * Builds the fixed-size update offer: a banner across the top, the current and latest version
 * lines, the download question, and OK and Cancel, which accept and reject the dialog. Both
 * version lines are composed once in the constructor, so the accessors and the labels show the
 * same text.
 */
#include "extras/CUpdateDlg.h"

#include "controls/DialogUnits.h"
#include "extras/ExtrasTexts.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// Dialog template 244, in dialog units.
constexpr int kWidth = 250;
constexpr int kHeight = 138;
constexpr int kBannerHeight = 37;
constexpr int kTextLeft = 69;
constexpr int kTextHeight = 8;
constexpr int kCurrentTop = 52;
constexpr int kCurrentWidth = 150;
constexpr int kLatestTop = 69;
constexpr int kLatestWidth = 156;
constexpr int kQuestionTop = 86;
constexpr int kQuestionWidth = 144;
constexpr int kButtonTop = 117;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kOkLeft = 69;
constexpr int kCancelLeft = 144;

QString text(const char* value) {
    return QString::fromUtf8(value);
}

// Plain text only, and the accessible name is the text itself, so screen readers read the versions
// exactly as shown.
QLabel* plainLabel(const QString& content, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Version texts come from the server: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(content);
    label->setAccessibleName(content);
    return label;
}

} // namespace

CUpdateDlg::CUpdateDlg(QWidget* parent, const QString& currentVersion, const QString& latestVersion)
    : QDialog(parent)
    , m_currentLine(text(extrastext::kCurrentVersionPrefix) + currentVersion)
    , m_latestLine(text(extrastext::kLatestVersionPrefix) + latestVersion) {
    // Runs after both lines are built, since the labels are made from them.
    buildControls();
}

void CUpdateDlg::buildControls() {
    setObjectName(QString::number(IDD_UPDATE_DIALOG));
    setWindowTitle(text(extrastext::kUpdateTitle));
    setWindowIcon(QIcon(images::programIcon()));
    const DialogUnits du(font());
    setFixedSize(du.size(kWidth, kHeight));

    auto* banner = new QLabel(this);
    banner->setObjectName(QString::number(IDC_UPDATE_BANNER));
    banner->setGeometry(du.rect(0, 0, kWidth, kBannerHeight));
    banner->setAlignment(Qt::AlignCenter);
    // The pixmap is made at the label's pixel size, which is set only by the setGeometry above, so
    // this line must follow it.
    banner->setPixmap(QIcon(images::updateBanner()).pixmap(banner->size()));
    banner->setAccessibleName(text(extrastext::kUpdateTitle));

    QLabel* current = plainLabel(m_currentLine, this);
    current->setObjectName(QString::number(IDC_UPDATE_CURRENT));
    current->setGeometry(du.rect(kTextLeft, kCurrentTop, kCurrentWidth, kTextHeight));
    QLabel* latest = plainLabel(m_latestLine, this);
    latest->setObjectName(QString::number(IDC_UPDATE_LATEST));
    latest->setGeometry(du.rect(kTextLeft, kLatestTop, kLatestWidth, kTextHeight));
    QLabel* question = plainLabel(text(extrastext::kDownloadQuestion), this);
    question->setGeometry(du.rect(kTextLeft, kQuestionTop, kQuestionWidth, kTextHeight));

    auto* ok = new QPushButton(text(extrastext::kOk), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    ok->setGeometry(du.rect(kOkLeft, kButtonTop, kButtonWidth, kButtonHeight));
    auto* cancel = new QPushButton(text(extrastext::kCancel), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    cancel->setAccessibleName(cancel->text());
    cancel->setGeometry(du.rect(kCancelLeft, kButtonTop, kButtonWidth, kButtonHeight));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Puts the initial focus on OK, so the dialog comes up with the download choice ready for
    // Enter or Space.
    ok->setFocus();
}
