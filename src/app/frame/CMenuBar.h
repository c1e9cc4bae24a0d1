#pragma once

#include <QMenuBar>

/** @short The menu bar; while Alt is held it shows its keyboard state (mnemonics
 *  underlined). */
class CMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit CMenuBar(QWidget* parent = nullptr);

    void setKeyboardState(bool keyboard);
    bool keyboardState() const { return m_keyboardState; }

private:
    bool m_keyboardState = false;
};
