/*
 * Builds a fixed-size, modeless, self-deleting window with one label, sized in dialog units taken
 * from its own font.
 */
#include "app/WaitWindow.h"

#include "controls/DialogUnits.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

constexpr int kHeight = 40;
constexpr int kTextLeft = 14;
constexpr int kTextTop = 15;
constexpr int kTextHeight = 10;

} // namespace

WaitWindow::WaitWindow(int resourceId, const QString& title, const QString& text, int widthDu,
                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QString::number(resourceId));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(title);
    const DialogUnits du(font());
    // Only the width is chosen by the caller. The label is inset by kTextLeft on both sides.
    setFixedSize(du.size(widthDu, kHeight));
    auto* label = new QLabel(text, this);
    label->setGeometry(du.rect(kTextLeft, kTextTop, widthDu - 2 * kTextLeft, kTextHeight));
}

void WaitWindow::showNow() {
    show();
    // Lets the show and paint events run before the blocking calls start. User input is left
    // queued so that no click can run other code meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}
