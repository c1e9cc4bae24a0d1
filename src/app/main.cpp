/*
 * Starts Qt, installs the desktop handlers, then runs the event loop.
 */
#include "app/CKestrixApp.h"
#include "app/DesktopHandlers.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    installDesktopHandlers();
    CKestrixApp kestrix;
    // Failed startup exits with status 0.
    if (!kestrix.InitInstance())
        return 0;
    return QApplication::exec();
}
