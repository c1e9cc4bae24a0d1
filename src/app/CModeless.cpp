/*
 * Builds the start-up wait window from its resource id, title text, body text and a fixed width of
 * 186 dialog units.
 */
#include "app/CModeless.h"

#include "app/AppTexts.h"
#include "res/resource.h"

namespace {

constexpr int kWidthDu = 186;

} // namespace

CModeless::CModeless(QWidget* parent)
    : WaitWindow(IDD_MODELESS, QString::fromUtf8(apptext::kWaitTitle),
                 QString::fromUtf8(apptext::kWaitText), kWidthDu, parent) {}
