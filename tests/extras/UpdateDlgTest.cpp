/*
 * Builds CUpdateDlg once for each button and checks the title, both label texts, that markup in
 * the latest version is shown literally, that OK is the default button, that every child widget
 * has an accessible name, and that clicking IDOK accepts the dialog while IDCANCEL rejects it.
 */
#include "extras/CUpdateDlg.h"
#include "res/ImagePaths.h"
#include "res/resource.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(UpdateDlg, names_both_versions_as_plain_text) {
    images::initResources();
    for (const auto& [button, result] :
         {std::pair{IDOK, QDialog::Accepted}, std::pair{IDCANCEL, QDialog::Rejected}}) {
        CUpdateDlg dialog(nullptr, QStringLiteral("7.0"), QStringLiteral("<b>7.1</b>"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Update Information"));
        // The labels and buttons are found by object names that are their resource IDs written as
        // decimal numbers.
        auto* current = dialog.findChild<QLabel*>(QString::number(IDC_UPDATE_CURRENT));
        auto* latest = dialog.findChild<QLabel*>(QString::number(IDC_UPDATE_LATEST));
        EXPECT_EQ(current->text(), QStringLiteral("Your current vesion is:  7.0"));
        EXPECT_EQ(latest->text(), QStringLiteral("The latest vesion is  :  <b>7.1</b>"));
        // Plain text format keeps "<b>7.1</b>" from being rendered as bold, so the label shows the
        // exact string compared above.
        EXPECT_EQ(latest->textFormat(), Qt::PlainText);
        auto* ok = dialog.findChild<QPushButton*>(QString::number(IDOK));
        EXPECT_TRUE(ok->isDefault());
        for (QWidget* widget : dialog.findChildren<QWidget*>())
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        // Each loop builds a new dialog, so the two clicks never act on the same instance.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(button)), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), result);
    }
}

} // namespace
