#pragma once

#include <QDialog>
#include <QString>

/** @short "Update Information": offers the newer version; OK means "download it". */
class CUpdateDlg : public QDialog {
    Q_OBJECT
public:
    CUpdateDlg(QWidget* parent, const QString& currentVersion, const QString& latestVersion);

    const QString& currentLine() const { return m_currentLine; }
    const QString& latestLine() const { return m_latestLine; }

private:
    void buildControls();

    QString m_currentLine;
    QString m_latestLine;
};
