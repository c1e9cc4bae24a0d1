#pragma once

#include "DemoServerTest.h"
#include "SignIn.h"

#include "app/frame/CMainFrame.h"
#include "forum/CCategoryTreeCtrl.h"
#include "forum/CPageForum.h"
#include "platform/MessageBox.h"
#include "res/ImagePaths.h"
#include "session/SelectionState.h"

#include <QApplication>

#include <memory>

/** @short Cases that drive a main frame signed in as the demo user against a fresh demo
 * server; message boxes are recorded, never shown. */
class SignedInFrameTest : public DemoServerTest {
protected:
    static void SetUpTestSuite() {
        images::initResources();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void SetUp() override {
        DemoServerTest::SetUp();
        if (HasFatalFailure())
            return;
        selection() = SelectionState{};
        const QString document = signIn(QStringLiteral("demo"), QStringLiteral("demo2005"));
        ASSERT_FALSE(document.isEmpty());
        m_frame = std::make_unique<CMainFrame>(document);
        ASSERT_TRUE(m_frame->created());
        m_frame->resize(1200, 800);
        m_frame->show();
    }

    // Opens a column of the panel's tree as a double-click does.
    static void openColumn(CPageForum* panel, int columnId) {
        CCategoryTreeCtrl* tree = panel->tree();
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = tree->topLevelItem(g);
            for (int c = 0; c < group->childCount(); ++c) {
                QTreeWidgetItem* column = group->child(c);
                if (column->data(0, Qt::UserRole).toInt() == columnId) {
                    tree->setCurrentItem(column);
                    emit tree->itemActivated(column, 0);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no column " << columnId;
    }

    platform::MessageBoxRecorder m_boxes;
    std::unique_ptr<CMainFrame> m_frame;
};
