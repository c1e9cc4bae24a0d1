/*
 * Asks for a path through askSaveFileName, so tests can answer without a dialog, then saves the
 * transcript as RTF and reports a blank or failed save in a message box.
 */
#include "extras/SaveChat.h"

#include "extras/ExtrasTexts.h"
#include "extras/FileDialog.h"
#include "platform/MessageBox.h"

#include <QDate>
#include <QWidget>

void SaveChatTranscript(std::span<const TranscriptEntry> entries, QWidget* owner) {
    // The local date with zero-padded month and day, plus the .rtf extension.
    const QString name =
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".rtf");
    const QString path =
        extras::askSaveFileName({name, QString::fromUtf8(extrastext::kChatFileFilter), owner});
    // An empty path means the user cancelled, and no file is touched.
    if (path.isEmpty())
        return;
    switch (SaveTranscript(path, entries)) {
    case TranscriptSave::Saved:
        break;
    case TranscriptSave::Blank:
        platform::showAppMessage(QString::fromUtf8(extrastext::kChatBlank),
                                 platform::MessageIcon::None, owner);
        break;
    case TranscriptSave::FileFailed:
        // arg puts the chosen path into the message's placeholder.
        platform::showAppMessage(QString::fromUtf8(extrastext::kFileCreateFailed).arg(path),
                                 platform::MessageIcon::None, owner);
        break;
    }
}
