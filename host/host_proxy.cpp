/*
 * Turns plug-in calls that carry no window number into HostModel calls, filling in the window,
 * frame or object that the calling thread selected earlier. Selections are kept per thread, so
 * plug-ins running in parallel do not move each other's target; SelectWindow comes first, since it
 * resets the rest. A getter that returns a pointer parks its result in the calling thread's state,
 * which keeps that pointer valid after the lock is released. The model is called before or after
 * the proxy's mutex is held, not under it, so the two locks do not nest.
 */
#include "host/host_proxy.h"

#include "host/host_model.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Held by shared_ptr so that exit hooks can keep weak references: a thread may outlive the proxy,
// or the proxy the thread.
struct HostProxy::Threads : std::enable_shared_from_this<HostProxy::Threads> {
    struct State {
        Selection selection;
        // What the getters handed out last, held until the same getter is called again.
        std::shared_ptr<const VqFloatMatrix> image;
        VqLongMatrix windowList;
        std::string fileName, title, text;
    };

    // Guards the map and the selections in it; a new thread's first call reads the GUI thread's
    // entry.
    std::mutex mutex;
    // Taken from whichever thread constructs the proxy, so construct it on the GUI thread or new
    // threads will inherit from the wrong entry.
    const std::thread::id guiThread = std::this_thread::get_id();
    // Map nodes do not move, so results held in one thread's State stay put while other threads
    // are added or erased.
    std::map<std::thread::id, State> states;

    // Lock held. A thread's first call starts from the GUI thread's selection.
    State& Get();
};

namespace {

// Forgets a finished thread's selection and held results in every proxy it called.
struct ThreadExitHook {
    std::vector<std::weak_ptr<HostProxy::Threads>> proxies;
    ~ThreadExitHook()
    {
        const auto id = std::this_thread::get_id();
        for (auto& weak : proxies) {
            // The shared_ptr is declared before the lock, so the mutex is released before what may
            // be the last reference to it goes away.
            if (auto threads = weak.lock()) {
                std::lock_guard lock(threads->mutex);
                // Thread ids can be reused after a thread ends; without this a new thread could
                // start with a finished one's selection.
                threads->states.erase(id);
            }
        }
    }
};
thread_local ThreadExitHook t_exitHook;

// Null becomes "", because constructing a std::string from a null pointer is undefined.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

HostProxy::Threads::State& HostProxy::Threads::Get()
{
    const auto id = std::this_thread::get_id();
    auto it = states.find(id);
    if (it != states.end()) return it->second;
    State state;
    // Only window and frame are copied, once; object and writeFrame keep their defaults, and later
    // selections on the GUI thread do not reach this thread.
    if (id != guiThread) {
        auto gui = states.find(guiThread);
        if (gui != states.end()) {
            state.selection.window = gui->second.selection.window;
            state.selection.frame = gui->second.selection.frame;
        }
        // Reached once per thread and proxy, as later calls find the entry above.
        t_exitHook.proxies.push_back(weak_from_this());
    }
    return states.emplace(id, std::move(state)).first->second;
}

HostProxy::HostProxy(HostModel& model) : model_(model), threads_(std::make_shared<Threads>()) {}
HostProxy::~HostProxy() = default;

HostProxy::Selection HostProxy::Current()
{
    std::lock_guard lock(threads_->mutex);
    return threads_->Get().selection;
}

// f runs with the mutex held, and the mutex is not recursive: calling Current() or another proxy
// method from f would deadlock.
template <class F>
void HostProxy::Update(F&& f)
{
    std::lock_guard lock(threads_->mutex);
    f(threads_->Get().selection);
}

// Returns the selected index if it still names an object of this type, else -1 with *object
// untouched, so callers preload their fallback there. With a line at 0 and a region at 1,
// selecting 1 and asking for a line gives -1. The index is a list position, checked anew on each
// call because objects may have been deleted since.
int HostProxy::CurrentObject(const Selection& s, int type, HostObject* object)
{
    const std::vector<HostObject> objects = model_.GetObjects(s.window);
    if (s.object < 0 || s.object >= static_cast<int>(objects.size())) return -1;
    const HostObject& o = objects[static_cast<size_t>(s.object)];
    if (o.type != type) return -1;
    if (object) *object = o;
    return s.object;
}

int HostProxy::GetCurrentWindow() { return model_.GetCurrentWindow(); }
int HostProxy::NewWindow() { return model_.NewWindow(); }

const VqLongMatrix* HostProxy::GetWindowList()
{
    const std::vector<int> list = model_.GetWindowList();
    std::lock_guard lock(threads_->mutex);
    VqLongMatrix& held = threads_->Get().windowList;
    held.SetVectorSize(static_cast<int>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) held[static_cast<int>(i)] = list[i];
    return &held;
}

// Changes this thread's target, not the user's current window. A refused window leaves the old
// selection whole; an accepted one clears frame, object and write frame, which belonged to the
// previous window.
bool HostProxy::SelectWindow(int window)
{
    if (!model_.IsWindow(window)) return false;
    Update([&](Selection& s) { s = Selection{window, -1, -1, -1}; });
    return true;
}

int HostProxy::GetSelectedWindow() { return Current().window; }
void HostProxy::Refresh() { model_.Refresh(Current().window); }

const VqFloatMatrix* HostProxy::GetImage()
{
    const Selection s = Current();
    auto image = model_.GetImage(s.window, s.frame);
    std::lock_guard lock(threads_->mutex);
    auto& held = threads_->Get().image;
    held = std::move(image);
    return held.get();
}

// Writes to the window itself; a frame chosen with SelectFrame has no effect here.
void HostProxy::SetImage(const VqFloatMatrix* image)
{
    if (image) model_.SetImage(Current().window, *image);
}

TBitmap* HostProxy::GetBitmap() { return model_.GetBitmap(Current().window); }
void HostProxy::SetSourceFile(const char* path) { model_.SetSourceFile(Current().window, Text(path)); }
void HostProxy::SetFileName(const char* name) { model_.SetFileName(Current().window, Text(name)); }

const char* HostProxy::GetFileName()
{
    const Selection s = Current();
    std::string name = model_.GetFileName(s.window, s.frame);
    std::lock_guard lock(threads_->mutex);
    auto& held = threads_->Get().fileName;
    held = std::move(name);
    return held.c_str();
}

void HostProxy::SetTitle(const char* title) { model_.SetTitle(Current().window, Text(title)); }

const char* HostProxy::GetTitle()
{
    std::string title = model_.GetTitle(Current().window);
    std::lock_guard lock(threads_->mutex);
    auto& held = threads_->Get().title;
    held = std::move(title);
    return held.c_str();
}

void HostProxy::SetFileFlag(bool flag) { model_.SetFileFlag(Current().window, flag); }

float HostProxy::GetMaximum()
{
    const Selection s = Current();
    return model_.GetMaximum(s.window, s.frame);
}

float HostProxy::GetMinimum()
{
    const Selection s = Current();
    return model_.GetMinimum(s.window, s.frame);
}

// Reports the object the user picked in the model, not the one this thread chose with
// SelectObject.
int HostProxy::GetSelectedObject() { return model_.GetSelectedObject(Current().window); }

void HostProxy::SelectObject(int object)
{
    const int count = static_cast<int>(model_.GetObjects(Current().window).size());
    // An index out of range clears the selection: with 3 objects, 2 is kept and 3 becomes -1.
    Update([&](Selection& s) { s.object = object >= 0 && object < count ? object : -1; });
}

void HostProxy::SelectRegion(int object) { SelectObject(object); }

void HostProxy::SelectLine(int line)
{
    const int object = model_.LineObject(Current().window, line);
    Update([&](Selection& s) { s.object = object; });
}

int HostProxy::GetObjectType()
{
    const Selection s = Current();
    const std::vector<HostObject> objects = model_.GetObjects(s.window);
    // 0 means no object, distinct from Region (2) and Line (3).
    if (s.object < 0 || s.object >= static_cast<int>(objects.size())) return 0;
    return objects[static_cast<size_t>(s.object)].type;
}

void HostProxy::GetRegionPosition(float* x, float* y)
{
    // Without a selected region this default stays, and the position reads 0, 0.
    HostObject region{HostObject::Region};
    CurrentObject(Current(), HostObject::Region, &region);
    if (x) *x = region.x1;
    if (y) *y = region.y1;
}

int HostProxy::GetLineCount() { return model_.GetLineCount(Current().window); }

namespace {
// What the line getters report when no line is selected; a plain HostObject would pass for a red
// line of width 1.
HostObject NoLine()
{
    HostObject none;
    none.width = 0;
    none.color = 0;
    return none;
}
}  // namespace

float HostProxy::GetLineWidth()
{
    HostObject line = NoLine();
    CurrentObject(Current(), HostObject::Line, &line);
    return line.width;
}

void HostProxy::SetLineWidth(float width)
{
    const Selection s = Current();
    const int object = CurrentObject(s, HostObject::Line);
    if (object >= 0) model_.SetLineWidth(s.window, object, width);
}

void HostProxy::GetLineEnds(float* x1, float* y1, float* x2, float* y2)
{
    HostObject line = NoLine();
    CurrentObject(Current(), HostObject::Line, &line);
    if (x1) *x1 = line.x1;
    if (y1) *y1 = line.y1;
    if (x2) *x2 = line.x2;
    if (y2) *y2 = line.y2;
}

int HostProxy::GetLineColor()
{
    HostObject line = NoLine();
    CurrentObject(Current(), HostObject::Line, &line);
    return line.color;
}

int HostProxy::NewSeriesWindow(const char* indexFile) { return model_.NewSeriesWindow(Text(indexFile)); }
bool HostProxy::IsSeriesWindow() { return model_.IsSeriesWindow(Current().window); }
int HostProxy::GetFrameCount() { return model_.GetFrameCount(Current().window); }

// Chooses the frame that getters read. Outside a series window, or for a negative frame, it falls
// back to -1, the window's own image.
void HostProxy::SelectFrame(int frame)
{
    const bool series = model_.IsSeriesWindow(Current().window);
    Update([&](Selection& s) { s.frame = series && frame >= 0 ? frame : -1; });
}

// Chooses the frame that the SetFrame calls and FinishFrame write to. It is separate from
// SelectFrame, so a plug-in can read frame 3 while writing frame 7. Set it after SelectWindow,
// which clears it.
void HostProxy::SetFrameIndex(int frame)
{
    Update([&](Selection& s) { s.writeFrame = frame; });
}

void HostProxy::FinishFrame()
{
    const Selection s = Current();
    model_.FinishFrame(s.window, s.writeFrame);
}

void HostProxy::SetFrameImage(const VqFloatMatrix* image)
{
    const Selection s = Current();
    if (image) model_.SetFrameImage(s.window, s.writeFrame, *image);
}

void HostProxy::SetFrameValue(const VqFloatMatrix* value)
{
    const Selection s = Current();
    // The value arrives as a matrix, of which only the first element is used; a null or empty one
    // is ignored.
    if (value && value->GetCount() >= 1 && value->GetData()) model_.SetFrameValue(s.window, s.writeFrame, value->GetData()[0]);
}

void HostProxy::SetFrameFileName(const char* name)
{
    const Selection s = Current();
    model_.SetFrameFileName(s.window, s.writeFrame, Text(name));
}

void HostProxy::UpdateSeries() { model_.UpdateSeries(Current().window); }
bool HostProxy::HasNumber(const char* key) { return model_.HasNumber(Current().window, Text(key)); }
double HostProxy::GetNumber(const char* key, int index) { return model_.GetNumber(Current().window, Text(key), index); }

void HostProxy::SetNumber(const char* key, int index, double value)
{
    model_.SetNumber(Current().window, Text(key), index, value);
}

bool HostProxy::HasString(const char* key) { return model_.HasString(Current().window, Text(key)); }

const char* HostProxy::GetString(const char* key, int index)
{
    std::string text = model_.GetString(Current().window, Text(key), index);
    std::lock_guard lock(threads_->mutex);
    // One slot serves all keys, so reading a second key ends the life of the pointer returned for
    // the first.
    auto& held = threads_->Get().text;
    held = std::move(text);
    return held.c_str();
}

void HostProxy::SetString(const char* key, int index, const char* value)
{
    model_.SetString(Current().window, Text(key), index, Text(value));
}

void HostProxy::SetWindowParameter(int value) { model_.SetWindowParameter(Current().window, value); }
