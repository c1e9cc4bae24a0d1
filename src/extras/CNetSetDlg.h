#pragma once

#include "extras/NetSettings.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

/** @short "Network Setting": the system's settings or a proxy of the user's own, written to
 *  the settings file on OK.
 *
 * The dialog always opens with its defaults; nothing reads the file back.
 */
class CNetSetDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNetSetDlg(QWidget* parent = nullptr);

    /// OK: writes the choice; stays open when a proxy field is missing.
    void accept() override;

private:
    void buildControls();
    void OnInitDialog();
    void OnUseSystem();
    void OnUseProxy();
    void enableProxyControls(bool enable);
    /// The type list position the typed or chosen text names; -1 for none.
    int selectedType() const;

    NetSettingsForm m_form;
    QRadioButton* m_systemRadio = nullptr;
    QRadioButton* m_proxyRadio = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_region = nullptr;
};
