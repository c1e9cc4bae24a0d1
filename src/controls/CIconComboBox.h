#pragma once

#include <QComboBox>

class QIcon;

/** @short A drop-down list of 32 by 32 icons, each entry carrying its icon's resource id.
 *
 * Entries have no text; every entry and the selection field are 34 pixels high, and the
 * icon is drawn one pixel right of and below the entry's top-left corner.
 */
class CIconComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kEntryHeight = 34;
    static constexpr int kIconSize = 32;
    static constexpr int kIconOffset = 1;

    explicit CIconComboBox(QWidget* parent = nullptr);

    /// Adds an entry for the icon; -1 (nothing added) when the icon is null.
    int AddIcon(const QIcon& icon, int resourceId);
    /// The resource id of an entry, 0 when the index is out of range.
    int resourceIdAt(int index) const;
    /// The resource id of the selected entry, 0 when none is selected.
    int GetSelectedIconId() const;
    /// Selects the first entry with the id and returns its index; -1 when no entry has it.
    int SelectIconId(int resourceId);

    /// The selection field inside the frame, where the selected icon is drawn.
    QRect selectionField() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int frameAllowance() const;
};
