#include "controls/CWebBrowser2.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

CWebBrowser2::CWebBrowser2(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    setAccessibleName(QStringLiteral("Thread page"));
}

CWebBrowser2::~CWebBrowser2() {
    // The page must go before the profile it was made with.
    delete m_view;
}

bool CWebBrowser2::Navigate(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.isRelative() ||
        url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
        return false;
    if (!m_view)
        createView();
    m_address = url;
    m_view->load(url);
    return true;
}

void CWebBrowser2::Refresh() {
    if (m_view)
        m_view->reload();
}

QUrl CWebBrowser2::address() const {
    return m_address;
}

QWebEngineView* CWebBrowser2::view() const {
    return m_view;
}

void CWebBrowser2::createView() {
    // A profile without a storage name is off the record: no history, cache or cookies on
    // disk.
    m_profile = new QWebEngineProfile(this);
    m_view = new QWebEngineView(this);
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
    m_view->setAccessibleName(accessibleName());
    connect(m_view, &QWebEngineView::loadFinished, this, &CWebBrowser2::loadFinished);
    m_layout->addWidget(m_view);
}
