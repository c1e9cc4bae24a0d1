#pragma once

#include <QDialog>
#include <QString>

class ContentEdit;
class QLabel;
class QLineEdit;

/** @short The "Post thread" dialog: the logged-in user asks a question in the column last
 *  chosen in a forum's tree, offering 40 to 200 points.
 *
 * "Send" checks the input and the user's standing, then stores the question; the dialog
 * ends with OK only when the server stored it. Every refusal and failure keeps the dialog
 * open with all that was typed.
 */
class CAddPostDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAddPostDlg(QWidget* parent = nullptr);
    ~CAddPostDlg() override;

private:
    void buildControls();
    void OnInitDialog();
    void OnOK();
    /// Reads the controls into the values.
    void readControls();
    void showMessage(const char* text);
    /// Selects the whole points text and gives it the focus.
    void focusPoints();

    QLabel* m_caption = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_pointsEdit = nullptr;
    ContentEdit* m_contentEdit = nullptr;
    QString m_title;
    int m_points = 0;
    QString m_content;
};
