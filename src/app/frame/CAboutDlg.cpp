/*
 * Builds the modal about box: the program icon beside four lines of text, with an OK button below
 * that accepts the dialog.
 */
#include "app/frame/CAboutDlg.h"

#include "app/frame/SvgImages.h"
#include "platform/BuildConfig.h"
#include "res/ImagePaths.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kTitle[] = "About Kestrix 2005";
const char kMaker[] = "Orvanta Duzi";
const char kNotice[] = "Copyright (C) 2005. All rights reserved.";

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kTitle));
    auto* icon = new QLabel(this);
    // The pixmap is drawn from vector data at kProgramIconSize, not loaded from a bitmap.
    icon->setPixmap(
        QPixmap::fromImage(renderImage(images::programIcon(), images::kProgramIconSize)));

    auto* text = new QVBoxLayout;
    text->addWidget(new QLabel(
        QStringLiteral("Kestrix 2005 Version %1").arg(QString::fromLatin1(KESTRIX_VERSION)), this));
    text->addWidget(new QLabel(QString::fromLatin1(kMaker), this));
    // The address line is the service root, built the same way as the other service links.
    text->addWidget(new QLabel(platform::serviceAddress(u"/"), this));
    text->addWidget(new QLabel(QString::fromLatin1(kNotice), this));

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The object name "1" gives the OK button the numeric identity of a dialog's OK control.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // Fixing the size to the layout's hint leaves the box at its natural size and stops it from
    // being resized.
    setFixedSize(sizeHint());
}
