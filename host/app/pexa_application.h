// The Qt application object of the host: an exception that escapes an event handler (a
// plug-in's form, timer or posted call included) goes to the form class library's default
// report, a message box, instead of ending the program.
#pragma once

#include <QApplication>

class PexaApplication : public QApplication {
public:
    PexaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
