#include "app/frame/CMenuBar.h"

#include <QApplication>
#include <QProxyStyle>

namespace {

// Underlines the mnemonics of a menu bar while it is in keyboard state. One instance serves
// every bar and lives as long as the application, so no bar outlives its style.
class KeyboardStateStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        const auto* bar = qobject_cast<const CMenuBar*>(widget);
        if (hint == SH_UnderlineShortcut && bar && bar->keyboardState())
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle* keyboardStateStyle() {
    static KeyboardStateStyle* style = [] {
        auto* created = new KeyboardStateStyle;
        created->setParent(qApp);
        return created;
    }();
    return style;
}

} // namespace

CMenuBar::CMenuBar(QWidget* parent)
    : QMenuBar(parent) {
    setStyle(keyboardStateStyle());
}

void CMenuBar::setKeyboardState(bool keyboard) {
    if (m_keyboardState == keyboard)
        return;
    m_keyboardState = keyboard;
    update();
}
