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
    platform::MessageBoxRequest request;
    request.text = text;
    request.caption = QString::fromUtf8(apptext::kAppTitle);
    request.icon = platform::MessageIcon::Exclamation;
    platform::showMessageBox(request);
}
