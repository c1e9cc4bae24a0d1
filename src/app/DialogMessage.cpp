/*
 * Turns a dialog's text and caption into a message-box request owned by that dialog, and routes
 * start-up texts to the application message with an exclamation icon.
 */
#include "app/DialogMessage.h"

#include "app/AppTexts.h"
#include "platform/MessageBox.h"

#include <QWidget>

void showDialogMessage(QWidget* owner, const QString& text, const QString& caption) {
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.owner = owner;
    platform::showMessageBox(request);
}

void showStartupMessage(const QString& text) {
    platform::showAppMessage(text, platform::MessageIcon::Exclamation);
}
