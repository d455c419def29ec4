/*
 * Sets the application names and runs velkor::Main; when Main returns false it exits with 0 and
 * never starts the event loop.
 */
#include "app/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setOrganizationName(QStringLiteral("Velkor"));
    if (!velkor::Main()) return 0;
    return app.exec();
}
