#include "app/frame/CKestrixView.h"

#include "app/frame/CPanelTabCtrl.h"

#include <QFontDatabase>
#include <QVBoxLayout>

namespace {
// The tab control ends one pixel above the view's bottom.
constexpr int kBottomGap = 1;
} // namespace

CKestrixView::CKestrixView(QWidget* parent)
    : QWidget(parent)
    , m_tabCtrl(nullptr) {
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kBottomGap);
    m_tabCtrl = new CPanelTabCtrl(this);
    layout->addWidget(m_tabCtrl);
}

void CKestrixView::setCommandHandler(int id, CommandHandler handler) {
    if (handler)
        m_handlers[id] = std::move(handler);
    else
        m_handlers.erase(id);
    emit commandsChanged();
}

bool CKestrixView::handlesCommand(int id) const {
    return m_handlers.contains(id);
}

bool CKestrixView::OnCommand(int id) {
    const auto found = m_handlers.find(id);
    if (found == m_handlers.end())
        return false;
    // Copied: a handler may replace itself.
    const CommandHandler handler = found->second;
    handler();
    return true;
}
