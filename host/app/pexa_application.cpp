/*
 * Wraps Qt's event delivery in a catch-all; after a caught exception the event counts as not
 * handled.
 */
#include "host/app/pexa_application.h"

#include "platform/vcl/Classes.h"

PexaApplication::PexaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PexaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        vcl::HandleException();
        return false;
    }
}
