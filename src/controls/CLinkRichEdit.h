#pragma once

#include <QTextBrowser>

class QMenu;

/** @short A transcript that appends coloured lines, offers its own edit menu and opens
 *  clicked links in the default browser. */
class CLinkRichEdit : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kPointSize = 9;
    /// Longest address made a link; a longer one stays plain text, so no address is ever
    /// opened cut short.
    static constexpr int kMaxLinkLength = 2048;

    explicit CLinkRichEdit(QWidget* parent = nullptr);

    /// Appends black text and scrolls down one line.
    void AppendText(const QString& text);
    /// Appends red text (a message's header line) without scrolling.
    void AppendRedText(const QString& text);

    /// Marks web addresses in appended text as links; the owning window switches it on.
    void setLinkDetection(bool on) { m_linkDetection = on; }
    bool linkDetection() const { return m_linkDetection; }

    /// The edit menu with the enablement of the moment (a command is enabled only when it
    /// can act, so a read-only transcript offers neither undo nor paste); the caller owns it.
    QMenu* createEditMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void append(const QString& text, const QColor& colour);
    void openLink(const QUrl& link);
    void clearSelection();
    void clearSelectedText();

    bool m_linkDetection = false;
};
