#pragma once

#include "app/WaitWindow.h"

/** @short The wait window of registration, shown without an owner while the checks run.
 *
 * The registration dialog keeps a guarded pointer to it, which turns null when it is gone.
 */
class CRegWaitDlg : public WaitWindow {
    Q_OBJECT
public:
    explicit CRegWaitDlg(QWidget* parent = nullptr);
};
