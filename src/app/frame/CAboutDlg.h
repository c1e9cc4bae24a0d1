#pragma once

#include <QDialog>

/** @short The about box: program icon, name and version, maker, web address, notice. */
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
