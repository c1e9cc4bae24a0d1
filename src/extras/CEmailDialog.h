#pragma once

#include "extras/ThreadMail.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/** @short "Email to friend": tells a friend about a thread through the built-in mail relay.
 *
 * Shows the thread's title (fetched from the service when the dialog is made), takes the
 * addresses, the subject and a text, and sends them with a block naming the thread. The
 * send runs off the GUI thread. When it fails the dialog stays open with everything typed,
 * so the user can try again.
 */
class CEmailDialog : public QDialog {
    Q_OBJECT
public:
    CEmailDialog(QWidget* parent, int threadId);

    int threadId() const { return m_threadId; }
    /// The thread's title as shown; empty when it could not be fetched.
    QString threadTitle() const;

    /// "Send": the checks, then the send; the dialog closes only when the mail went out.
    void accept() override;

private:
    void buildControls();
    void OnInitDialog();
    void readControls();
    void setBusy(bool busy);
    void showMessage(const QString& text, bool error = false);

    ThreadMailForm m_form;
    int m_threadId;
    QLabel* m_title = nullptr;
    QLineEdit* m_friendEdit = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLineEdit* m_attachmentsEdit = nullptr;
    QPlainTextEdit* m_contentEdit = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
};
