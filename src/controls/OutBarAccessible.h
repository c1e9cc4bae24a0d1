#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class COutBarCtrl;

/// Makes every sidebar known to screen readers through OutBarAccessible; once per process.
void installOutBarAccessibility();

/** @short A sidebar for screen readers: a list whose children are the folder buttons
 *  (page tabs, the open one selected) followed by the items of the open folder. Its
 *  description names the open folder and its items unless one is set on the widget. */
class OutBarAccessible : public QAccessibleWidget {
public:
    explicit OutBarAccessible(COutBarCtrl* bar);
    ~OutBarAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;

private:
    COutBarCtrl* bar() const;

    mutable QHash<int, QAccessible::Id> m_children; ///< by position, created when asked for
};

/** @short One folder button or item of a sidebar, by its position among the sidebar's
 *  children; it reads the sidebar afresh on every question. Pressing it opens the folder or
 *  clicks the item as the mouse does. */
class OutBarElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    OutBarElementAccessible(COutBarCtrl* bar, int position);

    int position() const;

    bool isValid() const override;
    QObject* object() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    bool isFolder() const;
    int index() const; ///< the folder or item index

    QPointer<COutBarCtrl> m_bar;
    int m_position;
};
