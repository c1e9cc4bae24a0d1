/*
 * Adapts the platform layer's message-box and URL requests to Qt. installDesktopHandlers registers
 * showQtMessageBox and openInDesktopBrowser as the platform handlers. Each request is translated
 * into a QMessageBox icon and button set, run modally, and the clicked button is mapped back to a
 * MessageResult.
 */
#include "app/DesktopHandlers.h"

#include "platform/MessageBox.h"
#include "platform/OpenUrl.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

namespace {

using platform::MessageButtons;
using platform::MessageIcon;
using platform::MessageResult;

QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    // MessageIcon::None falls through to NoIcon after the switch.
    case MessageIcon::None:
        break;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(MessageButtons buttons) {
    switch (buttons) {
    // Ok falls through to the plain Ok set after the switch.
    case MessageButtons::Ok:
        break;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MessageResult boxResult(int button, MessageButtons buttons) {
    switch (button) {
    case QMessageBox::Ok:
        return MessageResult::Ok;
    case QMessageBox::Cancel:
        return MessageResult::Cancel;
    case QMessageBox::Retry:
        return MessageResult::Retry;
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    default:
        break;
    }
    // Closed without a button (Escape on a box without Cancel): its first button.
    return platform::defaultResult(buttons);
}

MessageResult showQtMessageBox(const platform::MessageBoxRequest& request) {
    // The owner becomes the parent only if it is a QWidget; any other owner leaves the box without
    // a parent.
    QMessageBox box(boxIcon(request.icon), request.caption, QString(), boxButtons(request.buttons),
                    qobject_cast<QWidget*>(request.owner));
    // Messages may carry server text (a mail server's reply): never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    // exec() returns the clicked standard button's value, which boxResult maps back.
    return boxResult(box.exec(), request.buttons);
}

bool openInDesktopBrowser(const QString& url) {
    return QDesktopServices::openUrl(QUrl(url));
}

} // namespace

void installDesktopHandlers() {
    platform::setMessageBoxHandler(&showQtMessageBox);
    platform::setOpenUrlHandler(&openInDesktopBrowser);
}
