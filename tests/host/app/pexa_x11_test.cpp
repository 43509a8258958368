// The real host program on a real X display: an Xvfb server of its own and openbox as the window
// manager. The user's path through the menus is typed with xdotool; the window manager's view
// (stacking order, hints, allowed actions) is read from the server. Every process the test
// starts is ended when it ends, also on failure; every wait is bounded.
#include "host/app/plugin_menus.h"
#include "host/host_model.h"
#include "host/plugin_loader.h"

#include <gtest/gtest.h>

#include <QImage>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* const kZorvTitle = "ZORV (Simulation for holography)";
const char* const kFluorTitle = "X-ray ZORV(Simulation for x-ray hologram)";
const char* const kZorvCaption = "ZORV\u3000[ Simulation for  Photoelectron Hologram ]";
const char* const kFluorCaption = "X-ray ZORV\u3000[ Simulation for X-ray Hologram ]";
// The sanitizer build starts and ends far more slowly.
const auto kWait = 60s;

bool HaveProgram(const char* name)
{
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"})
        if (access((std::string(dir) + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// Polls until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = kWait)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
}

// A child process; the destructor ends it (TERM, then KILL) when it is still running.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(); }

    // Output goes to the log file (empty: /dev/null); descriptors without close-on-exec are inherited.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log = "")
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const char* out = log.empty() ? "/dev/null" : log.c_str();
        posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) pid_ = -1;
        return rc == 0;
    }

    bool Running()
    {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            pid_ = -1;
            return false;
        }
        return true;
    }

    // Waits for the end; false when it has not ended in time.
    bool Wait(std::chrono::milliseconds limit) { return WaitFor([this] { return !Running(); }, limit); }
    int Status() const { return status_; }

    void Stop()
    {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        if (Wait(5s)) return;
        kill(pid_, SIGKILL);
        Wait(5s);
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Runs a short command to its end (xdotool); false when it failed or took too long.
bool RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    Child c;
    if (!c.Start(args, env)) return false;
    if (!c.Wait(20s)) return false;
    return WIFEXITED(c.Status()) && WEXITSTATUS(c.Status()) == 0;
}

// The X server as the window manager sees it.
class Display {
public:
    explicit Display(const std::string& name) : c_(xcb_connect(name.c_str(), nullptr))
    {
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~Display() { xcb_disconnect(c_); }
    bool Ok() const { return root_ != nullptr; }
    xcb_window_t Root() const { return root_->root; }

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    std::vector<uint32_t> Words(xcb_window_t w, const char* property)
    {
        std::vector<uint32_t> out;
        auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        if (r && r->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
            out.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return out;
    }

    std::string Text(xcb_window_t w, const char* property)
    {
        std::string out;
        auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        if (r && r->format == 8)
            out.assign(static_cast<const char*>(xcb_get_property_value(r)), static_cast<size_t>(xcb_get_property_value_length(r)));
        std::free(r);
        return out;
    }

    // The managed windows, bottom to top.
    std::vector<uint32_t> Stacking() { return Words(Root(), "_NET_CLIENT_LIST_STACKING"); }
    bool HasWindowManager() { return !Words(Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }
    uint32_t ActiveWindow()
    {
        const auto v = Words(Root(), "_NET_ACTIVE_WINDOW");
        return v.empty() ? 0 : v[0];
    }

    // The managed, shown window with that title (0: none).
    uint32_t Find(const std::string& title)
    {
        for (uint32_t w : Stacking())
            if (Text(w, "_NET_WM_NAME") == title && !Hidden(w)) return w;
        return 0;
    }

    bool Hidden(uint32_t w)
    {
        const xcb_atom_t hidden = Atom("_NET_WM_STATE_HIDDEN");
        for (uint32_t s : Words(w, "_NET_WM_STATE"))
            if (s == hidden) return true;
        auto* r = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        const bool unmapped = !r || r->map_state != XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return unmapped;
    }

    bool Allows(uint32_t w, const char* action)
    {
        const xcb_atom_t a = Atom(action);
        const auto actions = Words(w, "_NET_WM_ALLOWED_ACTIONS");
        return std::find(actions.begin(), actions.end(), a) != actions.end();
    }

    // What a close box sends: the window manager asks the window to close.
    void RequestClose(uint32_t w)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = w;
        e.type = Atom("_NET_CLOSE_WINDOW");
        e.data.data32[0] = XCB_CURRENT_TIME;
        e.data.data32[1] = 2;  // from a pager: the user's own request
        xcb_send_event(c_, 0, Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&e));
        xcb_flush(c_);
    }

    int Position(uint32_t w)
    {
        const auto s = Stacking();
        const auto it = std::find(s.begin(), s.end(), w);
        return it == s.end() ? -1 : static_cast<int>(it - s.begin());
    }

    bool Screenshot(const std::string& path)
    {
        const uint16_t width = root_->width_in_pixels, height = root_->height_in_pixels;
        auto* r = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), 0, 0, width, height, ~0u), nullptr);
        if (!r) return false;
        bool ok = false;
        if (xcb_get_image_data_length(r) >= width * height * 4) {
            QImage image(xcb_get_image_data(r), width, height, width * 4, QImage::Format_RGB32);
            ok = image.copy().save(QString::fromStdString(path));
        }
        std::free(r);
        return ok;
    }

private:
    xcb_connection_t* c_;
    xcb_screen_t* root_ = nullptr;
};

// Where the keyboard finds a menu entry: from the menu bar's File menu Left for each menu back
// to the entry's (past Window, the last; Right would open a sub-menu instead), then Down for
// each item above it.
struct MenuPath {
    int left = -1;
    int down = -1;
};

MenuPath PathTo(const std::vector<PluginMenuEntry>& entries, const std::string& title)
{
    std::vector<PluginMenu> own;  // the plug-in menus of their own, between View and Window
    for (const PluginMenu& p : PlanPluginMenus(entries))
        if (p.title != "File" && p.title != "Edit" && p.title != "View" && p.title != "Window") own.push_back(p);
    for (size_t m = 0; m < own.size(); ++m)
        for (size_t i = 0; i < own[m].nodes.size(); ++i) {
            const PluginMenuNode& node = own[m].nodes[i];
            if (node.entry >= 0 && entries[static_cast<size_t>(node.entry)].title == title)
                return {static_cast<int>(own.size() - m) + 1, static_cast<int>(i)};
        }
    return {};
}

class PexaOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* p : {"Xvfb", "openbox", "xdotool"})
            if (!HaveProgram(p)) GTEST_SKIP() << p << " is not installed (./run installs it)";
        // A folder per test: the tests may run side by side.
        dir_ = std::string(PEXA_BINARY_DIR) + "/tests/pexa_x11/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir_);

        // The server names its display on the pipe: no clash with other servers.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const bool started = xvfb_.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp"},
                                         Environment({}), dir_ + "/xvfb.log");
        close(fds[1]);
        std::string number;
        if (started) {
            const auto end = Clock::now() + kWait;
            pollfd p{fds[0], POLLIN, 0};
            while (number.find('\n') == std::string::npos && Clock::now() < end && poll(&p, 1, 100) >= 0) {
                char buf[32];
                if (!(p.revents & (POLLIN | POLLHUP))) continue;
                const ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                number.append(buf, static_cast<size_t>(n));
            }
        }
        close(fds[0]);
        ASSERT_TRUE(started && number.find('\n') != std::string::npos) << "Xvfb did not start";
        display_ = ":" + number.substr(0, number.find('\n'));
        x_ = std::make_unique<Display>(display_);
        ASSERT_TRUE(x_->Ok()) << "no connection to " << display_;

        // A window manager of its own, with its settings and cache in the scratch folder.
        ASSERT_TRUE(openbox_.Start({"openbox", "--sm-disable"}, Environment({"HOME=" + dir_, "XDG_CONFIG_HOME=" + dir_,
                                                                             "XDG_CACHE_HOME=" + dir_}),
                                   dir_ + "/openbox.log"));
        ASSERT_TRUE(WaitFor([this] { return x_->HasWindowManager(); })) << "openbox did not start";
    }

    void TearDown() override
    {
        pexa_.Stop();
        openbox_.Stop();
        x_.reset();
        xvfb_.Stop();
    }

    // This process's environment with the display set and the given settings put in.
    std::vector<std::string> Environment(const std::vector<std::string>& extra) const
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string s = *e;
            if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("QT_QPA_PLATFORM=", 0) == 0 || s.rfind("LSAN_OPTIONS=", 0) == 0)
                continue;
            env.push_back(s);
        }
        if (!display_.empty()) env.push_back("DISPLAY=" + display_);
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }

    bool Xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        return RunTool(args, Environment({}));
    }

    // Activates the window through the window manager and waits until it is the active one.
    bool Activate(uint32_t w)
    {
        return Xdotool({"windowactivate", std::to_string(w)}) && WaitFor([&] { return x_->ActiveWindow() == w; }, 20s);
    }

    // Picks the entry from the host's menu bar with the keyboard, as a user may.
    bool ChooseEntry(uint32_t host, const MenuPath& path)
    {
        if (path.left < 0 || !Activate(host)) return false;
        std::vector<std::string> keys = {"key", "--delay", "150", "alt+f"};
        for (int i = 0; i < path.left; ++i) keys.push_back("Left");
        for (int i = 0; i < path.down; ++i) keys.push_back("Down");
        keys.push_back("Return");
        return Xdotool(keys);
    }

    // Starts the host and learns its menus from the same plug-ins, as the host builds them.
    void StartHost()
    {
        ASSERT_GT(loader_.LoadFolder(std::string(PEXA_BINARY_DIR) + "/bin/plugins"), 0);
        // Qt on X talks to the session bus; what the bus library keeps to the end is not ours.
        const std::string suppressions = dir_ + "/lsan.supp";
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        ASSERT_TRUE(pexa_.Start({std::string(PEXA_BINARY_DIR) + "/bin/pexa"},
                                Environment({"LSAN_OPTIONS=suppressions=" + suppressions}), dir_ + "/pexa.log"));
        ASSERT_TRUE(WaitFor([&] { return (host_ = x_->Find("pexa")) != 0; })) << "the host window did not appear";
    }

    // Picks the plug-in entry and waits for the window of that caption (0: it did not appear).
    uint32_t Open(const std::string& entry, const std::string& caption)
    {
        uint32_t w = 0;
        if (!ChooseEntry(host_, PathTo(loader_.GetMenuEntries(), entry))) return 0;
        WaitFor([&] { return (w = x_->Find(caption)) != 0; });
        return w;
    }

    void ExpectEndsWithStatusZero(const char* how)
    {
        ASSERT_TRUE(pexa_.Wait(kWait)) << "the host is still running after " << how;
        ASSERT_TRUE(WIFEXITED(pexa_.Status())) << "status " << pexa_.Status();
        EXPECT_EQ(WEXITSTATUS(pexa_.Status()), 0);
    }

    std::string dir_;
    std::string display_;
    HostModel model_;
    PluginLoader loader_{model_};
    uint32_t host_ = 0;
    Child xvfb_, openbox_, pexa_;
    std::unique_ptr<Display> x_;
};

TEST_F(PexaOnX, OwnedPluginWindowsStayAboveTheHostAndExitEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartHost());
    const uint32_t menu = Open(kZorvTitle, kZorvCaption);
    ASSERT_NE(menu, 0u) << "no ZORV main menu";
    const uint32_t fluorMenu = Open(kFluorTitle, kFluorCaption);
    ASSERT_NE(fluorMenu, 0u) << "no X-ray ZORV main window";

    // Activating the host keeps its plug-in windows above it.
    ASSERT_TRUE(Activate(host_));
    std::this_thread::sleep_for(300ms);  // let the window manager restack
    EXPECT_GT(x_->Position(menu), x_->Position(host_));
    EXPECT_GT(x_->Position(fluorMenu), x_->Position(host_));
    const auto transientFor = x_->Words(menu, "WM_TRANSIENT_FOR");
    ASSERT_EQ(transientFor.size(), 1u);
    EXPECT_EQ(transientFor[0], host_);
    // The main menu's title bar: close and minimise boxes, no maximise box, as asked for.
    const auto motif = x_->Words(menu, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    const uint32_t minimize = 8, maximize = 16, close = 32;
    EXPECT_EQ(motif[1] & (minimize | maximize | close), minimize | close);
    EXPECT_TRUE(x_->Allows(menu, "_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(x_->Allows(menu, "_NET_WM_ACTION_MINIMIZE"));
    EXPECT_FALSE(x_->Allows(menu, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_TRUE(x_->Screenshot(std::string(PEXA_BINARY_DIR) + "/tests/pexa_x11/host_with_two_plugin_windows.png"));

    // File > Exit: the last item of the File menu.
    ASSERT_TRUE(Activate(host_));
    ASSERT_TRUE(Xdotool({"key", "--delay", "150", "alt+f", "Up", "Return"}));
    ExpectEndsWithStatusZero("File > Exit");
}

TEST_F(PexaOnX, ClosingAPluginWindowHidesItAndClosingTheHostEndsTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(StartHost());
    uint32_t menu = Open(kZorvTitle, kZorvCaption);
    ASSERT_NE(menu, 0u) << "no ZORV main menu";
    x_->RequestClose(menu);
    EXPECT_TRUE(WaitFor([&] { return x_->Find(kZorvCaption) == 0; })) << "the main menu did not close";
    EXPECT_TRUE(pexa_.Running());
    menu = Open(kZorvTitle, kZorvCaption);  // hidden, not gone: its entry shows it again
    ASSERT_NE(menu, 0u) << "the main menu did not come back";

    x_->RequestClose(host_);
    ExpectEndsWithStatusZero("closing the host's window");
}

}  // namespace
