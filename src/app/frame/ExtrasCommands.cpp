/*
 * Each handler reads the shared selection to decide whether its command fits, shows a message box
 * on the view when it does not, and otherwise calls the tab control. Saving and printing set a
 * status-bar text before the work and clear it after.
 */
#include "app/frame/ExtrasCommands.h"

#include "app/frame/CKestrixView.h"
#include "app/frame/CPanelTabCtrl.h"
#include "app/frame/RoutingTexts.h"
#include "extras/CNetSetDlg.h"
#include "extras/ExtrasTexts.h"
#include "extras/PageFooter.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "session/MainFrameInterface.h"
#include "session/SelectionState.h"

namespace {

// Shown without an icon and parented to the view.
void showMessage(CKestrixView& view, const char* text) {
    platform::showAppMessage(QString::fromUtf8(text), platform::MessageIcon::None, &view);
}

void setStatusText(const char* text) {
    // With no frame registered the status text is simply skipped.
    if (MainFrameInterface* frame = MainFrameInterface::instance())
        frame->SetStatusText(QString::fromUtf8(text));
}

bool anyThreadSelected() {
    // -1 means nothing is selected in that list; a selection in either the forum or the search
    // list is enough.
    return selection().CurrentPostId != -1 || selection().SearchPostId != -1;
}

void OnSaveThread(CKestrixView& view) {
    if (selection().CurrentPanel == kPanelChat) {
        showMessage(view, routingtext::kSelectPanelToSave);
        return;
    }
    if (!anyThreadSelected()) {
        showMessage(view, routingtext::kNoThreadSelectedToSave);
        return;
    }
    setStatusText(routingtext::kSaving);
    view.tabCtrl()->SaveThread();
    // Cleared with an empty text once SaveThread returns.
    setStatusText("");
}

void OnSaveChat(CKestrixView& view) {
    if (selection().CurrentPanel != kPanelChat) {
        showMessage(view, routingtext::kSelectChatToSave);
        return;
    }
    view.tabCtrl()->SaveChat();
}

// Print Thread and Preview: the same checks and the date footer; only printing shows its
// progress.
void OnPrint(CKestrixView& view, bool preview) {
    if (selection().CurrentPanel == kPanelChat) {
        // Same refusal rule for both; only the wording differs.
        showMessage(view, preview ? routingtext::kSelectPanelToPreview
                                  : routingtext::kSelectPanelToPrint);
        return;
    }
    if (!anyThreadSelected()) {
        showMessage(view, preview ? extrastext::kNoThreadToPreview : extrastext::kNoThreadToPrint);
        return;
    }
    if (!preview)
        setStatusText(routingtext::kPrinting);
    // Without the page setup nothing is printed, and the progress text stays.
    if (!pagefooter::SetDateFooter())
        return;
    // Preview set no status text, so there is nothing to clear.
    if (preview) {
        view.tabCtrl()->PreviewThread();
        return;
    }
    view.tabCtrl()->PrintThread();
    setStatusText("");
}

void OnNetSetting(CKestrixView& view) {
    CNetSetDlg dialog;
    // Only an accepted dialog gets a confirmation; cancelling shows nothing.
    if (dialog.exec() == QDialog::Accepted)
        showMessage(view, routingtext::kNetSettingSaved);
}

} // namespace

void registerExtrasCommands(CKestrixView& view) {
    // Each lambda holds a reference to the view, so it is usable only while the view lives.
    view.setCommandHandler(ID_SAVE_THREAD, [&view] { OnSaveThread(view); });
    view.setCommandHandler(ID_SAVE_CHAT, [&view] { OnSaveChat(view); });
    view.setCommandHandler(ID_PRINT_THREAD, [&view] { OnPrint(view, false); });
    view.setCommandHandler(ID_PREVIEW, [&view] { OnPrint(view, true); });
    // Email makes no panel or selection check.
    view.setCommandHandler(ID_EMAIL, [&view] { view.tabCtrl()->EmailThread(); });
    view.setCommandHandler(ID_NET_SETTING, [&view] { OnNetSetting(view); });
}
