#pragma once

#include <QLineEdit>

/** @short The in-place editor of a sidebar folder name or item caption.
 *
 * Enter closes it, Escape cancels it, losing the focus closes it. Unless cancelled, a
 * non-empty text is handed on through finished(). While an item caption is typed the editor
 * grows to fit the text, staying inside its parent; a folder name editor keeps its size.
 */
class COutBarEdit : public QLineEdit {
    Q_OBJECT
public:
    enum Kind { ItemKind = 2, FolderKind = 3 };

    /// Covers `place` in the parent, holds `text` all selected and takes the focus.
    COutBarEdit(Kind kind, int index, bool smallLayout, const QString& text, const QRect& place,
                QWidget* parent);

    Kind kind() const;
    int index() const;
    bool cancelled() const;
    /// The text when the editor closed.
    QString editedText() const;

    /// Closes the editor as Escape does.
    void Cancel();

signals:
    /// Once, when the editor closes with a non-empty text and was not cancelled.
    void finished(COutBarEdit* edit);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void close(bool cancel);
    void fitText();

    Kind m_kind;
    int m_index;
    bool m_smallLayout;
    bool m_cancelled = false;
    bool m_closed = false;
    QString m_editedText;
    QRect m_place;
};
