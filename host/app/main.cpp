// pexa: the host application. Loads the plug-ins of the plugins/ folder beside the program and
// shows the main window. At exit every plug-in is released; the libraries stay loaded until the
// process ends.
//
//   pexa [--quit-after MILLISECONDS]
#include "host/app/main_window.h"
#include "host/app/pexa_application.h"
#include "host/host_model.h"
#include "host/plugin_loader.h"
#include "platform/vcl/Forms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QTimer>
#include <QWidget>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: pexa [--quit-after MILLISECONDS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    PexaApplication app(argc, argv);
    app.setApplicationName("pexa");
    app.setQuitOnLastWindowClosed(false);  // plug-in windows do not keep the host running

    int quitAfter = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long ms = std::strtol(argv[++i], &end, 10);
            if (!end || *end || ms < 0 || ms > 86400000L) return Usage();
            quitAfter = static_cast<int>(ms);
        } else {
            return Usage();
        }
    }

    // The host's objects stay alive to the end of the process: a plug-in's worker thread or form
    // may still use its host after Release.
    // Held by static pointers, so they stay reachable (and are not reported as leaks).
    static TApplication* application = new TApplication(nullptr);
    application->SetTitle("pexa");
    const std::string folder = HostProgramFolder();
    EnsureHostFolders(folder);
    static HostModel* model = new HostModel;
    static PluginLoader* loader = new PluginLoader(*model);
    auto* window = new MainWindow(*model, *loader);
    window->show();
    // The plug-ins' owner is the Application object; its hidden window hangs below the main
    // window, so the plug-in forms it owns stay above the main window.
    QWidget* applicationWindow = application->Widget();
    if (applicationWindow) applicationWindow->setParent(window, applicationWindow->windowFlags() | Qt::Window);
    window->LoadPlugins(folder + "plugins");
    if (quitAfter >= 0) QTimer::singleShot(quitAfter, window, [window] { window->close(); });

    const int rc = app.exec();
    window->Shutdown();
    // The Application's window (and the plug-in forms on it) is not the main window's to delete.
    if ((applicationWindow = application->Widget())) applicationWindow->setParent(nullptr, applicationWindow->windowFlags());
    delete window;
    std::fflush(nullptr);
    return rc;
}
