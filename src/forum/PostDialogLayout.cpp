/*
 * Builds the shared layout of the question and reply dialogs on a given QDialog, with every
 * position in dialog units converted through DialogUnits from the dialog's current font. setUp
 * fixes the title and size; addCaption, addLine, addNote and addContent place the rows; addButtons
 * puts Send and Cancel at the bottom right. Each widget gets its numeric id as its object name and
 * an accessible name. Since units are computed from dialog.font() at each call, a font set on the
 * dialog partway through would give earlier and later widgets different metrics.
 */
#include "forum/PostDialogLayout.h"

#include "controls/DialogUnits.h"
#include "forum/ContentEdit.h"
#include "forum/ForumTexts.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The dialog templates (211 and 209), in dialog units.
constexpr int kWidth = 498;
constexpr int kHeight = 323;
constexpr int kMargin = 7;
constexpr int kCaptionHeight = 10;
constexpr int kLabelWidth = 36;
constexpr int kLabelHeight = 8;
constexpr int kLabelDrop = 3;
constexpr int kFieldLeft = 46;
// 498 - 7 - 46 = 445, so a full-width field ends at the right margin.
constexpr int kFieldWidth = kWidth - kMargin - kFieldLeft;
static_assert(kFieldWidth == postdialog::kFullWidth);
constexpr int kNoteGap = 5;
constexpr int kNoteWidth = 60;
constexpr int kLineHeight = 14;
constexpr int kFirstRowTop = 24;
constexpr int kRowStep = 20;
// 24 + 40 = 64, the place of a third row, so lines use rows 0 and 1.
constexpr int kContentTop = kFirstRowTop + 2 * kRowStep;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 16;
constexpr int kButtonGap = 11;
// 323 - 7 - 16 = 300; the content box ends 7 units above, giving kContentHeight 300 - 7 - 64 =
// 229.
constexpr int kButtonTop = kHeight - kMargin - kButtonHeight;
constexpr int kContentHeight = kButtonTop - kMargin - kContentTop;

QString text(const char* value) {
    return QString::fromUtf8(value);
}

DialogUnits units(const QDialog& dialog) {
    return DialogUnits(dialog.font());
}

// Lowered by kLabelDrop so the 8-unit text sits level with the 14-unit edit beside it.
QLabel* addLabel(QDialog& dialog, const char* caption, int left, int top, int width = kLabelWidth) {
    auto* label = new QLabel(text(caption), &dialog);
    label->setAccessibleName(label->text());
    label->setGeometry(units(dialog).rect(left, top + kLabelDrop, width, kLabelHeight));
    return label;
}

QPushButton* addButton(QDialog& dialog, const char* caption, int id, int left) {
    auto* button = new QPushButton(text(caption), &dialog);
    button->setObjectName(QString::number(id));
    button->setAccessibleName(button->text());
    button->setGeometry(units(dialog).rect(left, kButtonTop, kButtonWidth, kButtonHeight));
    return button;
}

} // namespace

namespace postdialog {

void setUp(QDialog& dialog, int id, const char* title) {
    dialog.setObjectName(QString::number(id));
    dialog.setWindowTitle(text(title));
    dialog.setAccessibleName(dialog.windowTitle());
    dialog.setWindowIcon(QIcon(images::programIcon()));
    dialog.setFixedSize(units(dialog).size(kWidth, kHeight));
}

QLabel* addCaption(QDialog& dialog, int id) {
    auto* caption = new QLabel(&dialog);
    caption->setObjectName(QString::number(id));
    caption->setTextFormat(Qt::PlainText);
    caption->setAccessibleName(QStringLiteral("Category"));
    caption->setGeometry(
        units(dialog).rect(kMargin, kMargin, kWidth - 2 * kMargin, kCaptionHeight));
    return caption;
}

QLineEdit* addLine(QDialog& dialog, int row, const char* label, int id, int width,
                   const QString& accessibleName) {
    // Row 1 gives top 24 + 20 = 44.
    const int top = kFirstRowTop + row * kRowStep;
    QLabel* buddy = addLabel(dialog, label, kMargin, top);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(accessibleName);
    edit->setGeometry(units(dialog).rect(kFieldLeft, top, width, kLineHeight));
    buddy->setBuddy(edit);
    return edit;
}

// Placed right of an edit of editWidth; a width of 100 puts the note at 46 + 100 + 5 = 151.
QLabel* addNote(QDialog& dialog, int row, int editWidth, const char* note) {
    return addLabel(dialog, note, kFieldLeft + editWidth + kNoteGap, kFirstRowTop + row * kRowStep,
                    kNoteWidth);
}

ContentEdit* addContent(QDialog& dialog, const char* label, int id, int maxChars,
                        const QString& accessibleName) {
    QLabel* buddy = addLabel(dialog, label, kMargin, kContentTop);
    auto* edit = new ContentEdit(maxChars, &dialog);
    edit->setObjectName(QString::number(id));
    edit->setAccessibleName(accessibleName);
    edit->setGeometry(units(dialog).rect(kFieldLeft, kContentTop, kFieldWidth, kContentHeight));
    buddy->setBuddy(edit);
    return edit;
}

void addButtons(QDialog& dialog, const std::function<void()>& onSend) {
    // Cancel at 498 - 7 - 50 = 441 and Send at 441 - 11 - 50 = 380.
    const int cancelLeft = kWidth - kMargin - kButtonWidth;
    QPushButton* send =
        addButton(dialog, forumtext::kSend, IDOK, cancelLeft - kButtonGap - kButtonWidth);
    send->setDefault(true);
    QPushButton* cancel = addButton(dialog, forumtext::kCancel, IDCANCEL, cancelLeft);
    // Send only calls onSend and does not close the dialog itself; onSend decides, while Cancel
    // rejects directly.
    QObject::connect(send, &QPushButton::clicked, &dialog, onSend);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

} // namespace postdialog
