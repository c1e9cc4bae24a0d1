#include "app/frame/CMainFrame.h"

#include <QStatusBar>

CMainFrame::CMainFrame(const QString& userDocument, QWidget* parent)
    : QMainWindow(parent) {
    Q_UNUSED(userDocument);
    setWindowTitle(QStringLiteral("Kestrix 2005"));
    m_created = true;
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::SetStatusText(const QString& text) {
    statusBar()->showMessage(text);
}

void CMainFrame::ShowChatNotice() {}

void CMainFrame::RefreshUserInfo() {}
