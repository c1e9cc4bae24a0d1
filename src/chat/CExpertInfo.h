#pragma once

#include <QDialog>

class QLabel;

/** @short "Expert Information": an online expert clicked in a forum's experts list, shown
 *  from what the panel already holds (no service call). */
class CExpertInfo : public QDialog {
    Q_OBJECT
public:
    /// @param specialty the column the expert answers in; outside 1 to 41 none is shown.
    CExpertInfo(QWidget* parent, const QString& userName, const QString& nickName, int headImage,
                const QString& credit, int level, int specialty);

private:
    void OnInitDialog(const QString& userName, const QString& nickName, int headImage,
                      const QString& credit, int level, int specialty);

    QLabel* m_userName;
    QLabel* m_nickName;
    QLabel* m_head;
    QLabel* m_credit;
    QLabel* m_specialty;
    QLabel* m_level;
};
