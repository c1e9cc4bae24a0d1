#pragma once

#include <QString>

class QWidget;

/// A dialog's message: modal, owned by the dialog, OK button only, no icon.
void showDialogMessage(QWidget* owner, const QString& text, const QString& caption);

/// The application's start-up message: exclamation icon, OK button, caption "Kestrix 2005".
void showStartupMessage(const QString& text);
