#pragma once

#include "app/WaitWindow.h"

/** @short The wait window of start-up: "Loginning", shown without a parent. */
class CModeless : public WaitWindow {
    Q_OBJECT
public:
    explicit CModeless(QWidget* parent = nullptr);
};
