// Demo of the plug-in family in the stand-in host, without a screen: the host model loads every
// plug-in library of its plugins/ folder through the loader, lists the menu entries as
// "category / title", runs Zorv2 and saves a picture of its main menu form in the output folder.
//
//   zorv_demo OUTPUT_FOLDER
#include "platform/host/host_model.h"
#include "platform/host/plugin_loader.h"
#include "platform/vcl/vcl.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char* const kZorv2Title = "ZORV (Simulation for holography)";

std::vector<TForm*> LiveForms()
{
    std::vector<TForm*> forms;
    for (int i = 0; i < Screen->FormCount(); ++i) forms.push_back(Screen->Forms(i));
    return forms;
}

void Settle(QApplication& app)
{
    for (int i = 0; i < 3; ++i) {
        app.processEvents();
        Application->ProcessMessages();
    }
}

// Loads the plug-ins, runs Zorv2 and saves its main menu; returns the exit code.
int RunDemo(QApplication& app, const std::filesystem::path& out)
{
    HostModel model;
    PluginLoader loader(model);
    const std::string folder = HostProgramFolder() + "plugins/";
    const int count = loader.LoadFolder(folder);
    std::printf("%d plug-in librar%s loaded from %s\n", count, count == 1 ? "y" : "ies", folder.c_str());

    int zorv2 = -1;
    const auto& entries = loader.GetMenuEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        std::printf("%s / %s\n", entries[i].category.c_str(), entries[i].title.c_str());
        if (entries[i].title == kZorv2Title && zorv2 < 0) zorv2 = static_cast<int>(i);
    }
    if (zorv2 < 0) {
        std::fprintf(stderr, "zorv_demo: no menu entry \"%s\" in %s\n", kZorv2Title, folder.c_str());
        return 1;
    }

    const std::vector<TForm*> before = LiveForms();
    std::printf("Running %s\n", kZorv2Title);
    if (!loader.Run(zorv2)) {
        std::fprintf(stderr, "zorv_demo: running %s failed\n", kZorv2Title);
        return 1;
    }
    Settle(app);

    TForm* menu = nullptr;
    for (TForm* f : LiveForms())
        if (f->Visible() && std::find(before.begin(), before.end(), f) == before.end()) menu = f;
    if (!menu) {
        std::fprintf(stderr, "zorv_demo: %s showed no window\n", kZorv2Title);
        return 1;
    }
    std::printf("Main menu: \"%s\", client area %d x %d\n", menu->Caption().c_str(), menu->ClientWidth(),
                menu->ClientHeight());

    const std::filesystem::path picture = out / "zorv2_main_menu.png";
    const QPixmap pixmap = menu->Widget()->grab();
    if (pixmap.isNull() || !pixmap.save(QString::fromStdString(picture.string()), "PNG")) {
        std::fprintf(stderr, "zorv_demo: cannot write %s\n", picture.string().c_str());
        return 1;
    }
    std::printf("Saved %s (%d x %d)\n", picture.string().c_str(), pixmap.width(), pixmap.height());

    loader.ReleaseAll();
    std::printf("Released.\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zorv_demo OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "zorv_demo: cannot make %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }

    // Headless: the forms are drawn offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    vcl::EnsureApplication();
    const int rc = RunDemo(app, out);
    delete Application;
    return rc;
}
