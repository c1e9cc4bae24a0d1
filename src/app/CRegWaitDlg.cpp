/*
 * Builds the registration wait window from its resource id, the registration title, its own text
 * and a width of 200 dialog units.
 */
#include "app/CRegWaitDlg.h"

#include "app/AppTexts.h"
#include "res/resource.h"

namespace {

constexpr int kWidthDu = 200;

} // namespace

CRegWaitDlg::CRegWaitDlg(QWidget* parent)
    : WaitWindow(IDD_REGWAIT_DIALOG, QString::fromUtf8(apptext::kRegisterTitle),
                 QString::fromUtf8(apptext::kRegWaitText), kWidthDu, parent) {}
