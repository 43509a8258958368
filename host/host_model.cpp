/*
 * Keeps the host's windows behind one mutex and defers notices, and drawing asked for by other
 * threads, to the GUI thread. Mutate and Read run a short function on an open window; changes
 * queue work in Core, and the first work queued since the last drain posts RunPosted. That takes
 * the queues under the lock, then draws and calls listeners outside it, so listeners may call the
 * model again. Images are shared and constant, so they are read without the lock. The mutex is not
 * recursive: code under the lock must use Core's helpers, not the public methods.
 */
#include "host/host_model.h"

#include "host/host_display.h"
#include "host/host_files.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

// An image as the model keeps it: never changed once published, so a holder can read it while
// the window moves on to a new one.
struct ImageData {
    VqFloatMatrix matrix;
    float minimum = 0;
    float maximum = 0;
};
using ImagePtr = std::shared_ptr<const ImageData>;

// One shared empty image stands for anything missing, so an ImagePtr can be followed without a
// null check.
const ImagePtr& EmptyImage()
{
    static const ImagePtr empty = std::make_shared<const ImageData>();
    return empty;
}

ImagePtr MakeImage(const VqFloatMatrix& m)
{
    // Filled while still changeable, then returned as a pointer to const. The range is computed
    // once here, so the minimum and maximum queries cost no scan.
    auto data = std::make_shared<ImageData>();
    data->matrix = m;
    ImageRange(data->matrix, data->minimum, data->maximum);
    return data;
}

std::shared_ptr<const VqFloatMatrix> MatrixOf(const ImagePtr& image)
{
    // This shared_ptr points at the matrix but owns the whole ImageData, so the matrix outlives a
    // change of image or the closing of the window for as long as the caller holds it.
    return std::shared_ptr<const VqFloatMatrix>(image, &image->matrix);
}

// One frame of a series. Frames are created by the first write to their index; those never written
// are absent from the map and read as these defaults.
struct Frame {
    ImagePtr image = EmptyImage();
    float value = 0;
    std::string fileName;
    bool finished = false;
    bool dirty = false;  // changed since the last UpdateSeries wrote it
};

// The record of one window. Closing clears the image, frames and objects but keeps the record, so
// that the bitmap's address stays valid for those who hold it.
struct Window {
    bool open = true;
    ImagePtr image = EmptyImage();
    std::unique_ptr<TBitmap> bitmap = std::make_unique<TBitmap>();
    std::string title, fileName, sourceFile;
    bool fileFlag = false;
    int parameter = 0;
    // Key, then index, then value. Indices may have gaps.
    std::map<std::string, std::map<int, double>> numbers;
    std::map<std::string, std::map<int, std::string>> strings;
    std::vector<HostObject> objects;
    // Either -1 or a valid index into objects; DeleteObject keeps it so.
    int focused = -1;
    bool series = false;
    std::string indexFile;
    std::map<int, Frame> frames;
    // -1 shows the window's own image.
    int displayedFrame = -1;
};

// Both queue calls must run; either may ask for the post.
bool Either(bool a, bool b) { return a || b; }

// The highest frame index written + 1 (at most INT_MAX).
int FrameCountOf(const Window& w)
{
    if (w.frames.empty()) return 0;
    // Widened first, because the highest index may be INT_MAX. Frames 0 and 7 alone give a count
    // of 8.
    const int64_t count = static_cast<int64_t>(w.frames.rbegin()->first) + 1;
    return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}

// Includes the range check, so an index from a caller can be passed as it comes.
bool IsLine(const Window& w, int object)
{
    return object >= 0 && object < static_cast<int>(w.objects.size()) &&
           w.objects[static_cast<size_t>(object)].type == HostObject::Line;
}

}  // namespace

// The shared state behind HostModel. It is held by shared_ptr so that a posted call can find out
// whether the model still exists.
struct HostModel::Core : std::enable_shared_from_this<HostModel::Core> {
    mutable std::mutex mutex;
    // The thread that built the model, which stands in for the GUI thread while there is no Qt
    // application.
    std::thread::id guiThread = std::this_thread::get_id();
    std::map<int, std::unique_ptr<Window>> windows;  // closed windows stay (their bitmap lives on)
    // Numbers are not reused, so an old number cannot reach a newer window.
    int nextWindow = 0;
    int current = -1;
    std::string lastError;

    int nextListener = 1;
    std::map<int, EventListener> eventListeners;
    std::map<int, ViewListener> viewListeners;

    // Event and view listeners share one id sequence.
    template <class Listener>
    int AddListener(std::map<int, Listener>& listeners, Listener listener)
    {
        std::lock_guard lock(mutex);
        const int id = nextListener++;
        listeners[id] = std::move(listener);
        return id;
    }

    template <class Listener>
    void RemoveListener(std::map<int, Listener>& listeners, int id)
    {
        std::lock_guard lock(mutex);
        // A batch that RunPosted has already taken holds its own copies, so a listener may still
        // be called once after its removal.
        listeners.erase(id);
    }

    // Posted work, drained on the GUI thread.
    std::vector<std::pair<int, int>> pendingEvents;
    // Sets, so many changes to a window between two drains cost one drawing and one view notice.
    std::set<int> pendingRenders;
    std::set<int> pendingViews;
    // True from the first queued work until the next drain; meanwhile further work joins the queue
    // without another post.
    bool posted = false;

    // Lock held. Null for a missing or closed window.
    Window* Open(int window) const
    {
        auto it = windows.find(window);
        return it != windows.end() && it->second->open ? it->second.get() : nullptr;
    }

    bool OnGuiThread() const
    {
        return QCoreApplication::instance() ? vcl::IsMainThread() : std::this_thread::get_id() == guiThread;
    }

    // Lock held. Returns true when the caller must Post() after unlocking.
    bool QueueEvent(int event, int window)
    {
        pendingEvents.emplace_back(event, window);
        return Schedule();
    }
    bool QueueView(int window)
    {
        pendingViews.insert(window);
        return Schedule();
    }
    bool QueueRender(int window)
    {
        // A redraw also changes what the views show, so they are told as well.
        pendingRenders.insert(window);
        pendingViews.insert(window);
        return Schedule();
    }
    bool Schedule()
    {
        // Only the call that sets the flag returns true. That result must reach Post, or the flag
        // stays set and later work waits for a drain that nobody asked for.
        if (posted) return false;
        posted = true;
        return true;
    }

    void Post()
    {
        // The model may be destroyed before the call runs; the weak pointer then makes it do
        // nothing.
        std::weak_ptr<Core> weak = weak_from_this();
        vcl::PostToMainThread([weak] {
            if (auto core = weak.lock()) core->RunPosted();
        });
    }

    // GUI thread, outside the lock.
    void Render(int window)
    {
        TBitmap* bitmap = nullptr;
        ImagePtr image = EmptyImage();
        {
            // Only pointers are fetched under the lock; the slow painting happens after it. The
            // shared image cannot change meanwhile, and the bitmap stays because window records
            // are not erased.
            std::lock_guard lock(mutex);
            auto it = windows.find(window);
            if (it == windows.end()) return;
            Window& w = *it->second;
            bitmap = w.bitmap.get();
            // A closed window keeps the empty image, so its last render clears the bitmap.
            if (w.open) {
                image = w.image;
                if (w.series && w.displayedFrame >= 0) {
                    auto f = w.frames.find(w.displayedFrame);
                    // A chosen frame that was never written shows as empty, not as the window's
                    // own image.
                    image = f != w.frames.end() ? f->second.image : EmptyImage();
                }
            }
        }
        RenderGreyBitmap(*bitmap, image->matrix, image->minimum, image->maximum);
    }

    void RunPosted()
    {
        std::vector<std::pair<int, int>> events;
        std::set<int> renders, views;
        std::vector<EventListener> eventTargets;
        std::vector<ViewListener> viewTargets;
        {
            // Taking the queues and clearing the flag is one step under the lock. Work queued
            // afterwards, by a listener of this batch for instance, therefore asks for a new post
            // and is not lost.
            std::lock_guard lock(mutex);
            events.swap(pendingEvents);
            renders.swap(pendingRenders);
            views.swap(pendingViews);
            posted = false;
            for (auto& [id, l] : eventListeners) eventTargets.push_back(l);
            for (auto& [id, l] : viewListeners) viewTargets.push_back(l);
        }
        // Drawing comes first, so that listeners find the bitmaps already up to date.
        for (int w : renders) Render(w);
        std::set<std::pair<int, int>> sent;  // one notice per event and window in a batch
        for (const auto& e : events) {
            // The first occurrence sets the place: events A, B, A for one window are sent as A, B.
            if (!sent.insert(e).second) continue;
            for (auto& l : eventTargets) Call([&] { l(e.first, e.second); });
        }
        for (int w : views)
            for (auto& l : viewTargets) Call([&] { l(w); });
    }

    // Contains the failure of one listener, so the remaining listeners and notices still get their
    // turn.
    template <class F>
    static void Call(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "host: listener failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "host: listener failed\n");
        }
    }

    // The caller must hold the lock, since LastError reads the text under it.
    void SetError(const std::string& text)
    {
        lastError = text;
        std::fprintf(stderr, "host: %s\n", text.c_str());
    }
};

namespace {

// Runs f on the open window under the lock; afterwards posts the queued work. f returns whether
// work was queued (bool) or nothing.
template <class F>
void Mutate(HostModel::Core& core, int window, F&& f)
{
    bool post = false;
    {
        std::lock_guard lock(core.mutex);
        Window* w = core.Open(window);
        if (!w) return;
        post = f(*w);
    }
    // Posted only after unlocking, because RunPosted takes the same mutex.
    if (post) core.Post();
}

template <class R, class F>
R Read(const HostModel::Core& core, int window, R fallback, F&& f)
{
    std::lock_guard lock(core.mutex);
    const Window* w = core.Open(window);
    // The result is returned by value, so a caller gets a copy of strings and lists that later
    // changes do not touch. A missing or closed window gives the fallback.
    return w ? f(*w) : fallback;
}

}  // namespace

HostModel::HostModel() : core_(std::make_shared<Core>()) {}
HostModel::~HostModel() = default;

namespace {
int AddWindow(HostModel::Core& core, bool series, const std::string& indexFile)
{
    bool post;
    int number;
    {
        std::lock_guard lock(core.mutex);
        number = core.nextWindow++;
        auto w = std::make_unique<Window>();
        w->series = series;
        w->indexFile = indexFile;
        core.windows[number] = std::move(w);
        // Views learn of the new window by its number. It does not become the current window by
        // itself.
        post = core.QueueView(number);
    }
    if (post) core.Post();
    return number;
}
}  // namespace

int HostModel::NewWindow() { return AddWindow(*core_, false, std::string()); }
int HostModel::NewSeriesWindow(const std::string& indexFile) { return AddWindow(*core_, true, indexFile); }

bool HostModel::CloseWindow(int window)
{
    bool post = false;
    {
        std::lock_guard lock(core_->mutex);
        Window* w = core_->Open(window);
        if (!w) return false;
        // From here Open returns null for this number, so attributes left in the record can no
        // longer be reached and a second close returns false.
        w->open = false;
        w->image = EmptyImage();
        w->frames.clear();
        w->objects.clear();
        w->focused = -1;
        // |= evaluates both calls. With || the second would be skipped once the first returned
        // true, and its event would be lost.
        post |= core_->QueueRender(window);
        if (core_->current == window) {
            // The current window must be open or -1, so listeners are told that there is none now.
            core_->current = -1;
            post |= core_->QueueEvent(EventCurrentWindow, -1);
        }
    }
    if (post) core_->Post();
    return true;
}

bool HostModel::IsWindow(int window) const
{
    std::lock_guard lock(core_->mutex);
    return core_->Open(window) != nullptr;
}

std::vector<int> HostModel::GetWindowList() const
{
    std::lock_guard lock(core_->mutex);
    std::vector<int> list;
    for (const auto& [n, w] : core_->windows)
        if (w->open) list.push_back(n);
    return list;
}

int HostModel::GetCurrentWindow() const
{
    std::lock_guard lock(core_->mutex);
    return core_->current;
}

bool HostModel::SetCurrentWindow(int window)
{
    bool post = false;
    {
        std::lock_guard lock(core_->mutex);
        // Any negative number means no current window; a number that is not open is refused and
        // leaves the current one as it was.
        if (window < 0) window = -1;
        else if (!core_->Open(window)) return false;
        // Choosing the same window again succeeds without an event.
        if (core_->current == window) return true;
        core_->current = window;
        post = core_->QueueEvent(EventCurrentWindow, window);
    }
    if (post) core_->Post();
    return true;
}

std::shared_ptr<const VqFloatMatrix> HostModel::GetImage(int window, int frame) const
{
    // A negative frame means the window's own image. An unknown frame or window gives the empty
    // matrix, never a null pointer.
    return MatrixOf(Read(*core_, window, EmptyImage(), [&](const Window& w) -> ImagePtr {
        if (frame < 0) return w.image;
        auto f = w.frames.find(frame);
        return f != w.frames.end() ? f->second.image : EmptyImage();
    }));
}

void HostModel::SetImage(int window, const VqFloatMatrix& image)
{
    ImagePtr data;
    try {
        data = MakeImage(image);  // copied before the lock: the source may be one the model handed out
    } catch (const std::exception& e) {
        std::lock_guard lock(core_->mutex);
        core_->SetError(std::string("SetImage: ") + e.what());
        return;
    }
    // On the GUI thread the bitmap is drawn before SetImage returns, so the caller can use it at
    // once. Other threads leave the drawing to the queue, as Render belongs on the GUI thread.
    bool renderNow = false;
    Mutate(*core_, window, [&](Window& w) {
        w.image = data;
        if (core_->OnGuiThread()) {
            renderNow = true;
            // No render is queued here, since Render is called directly below; that must wait
            // until Mutate has released the lock, which Render takes itself.
            return core_->QueueView(window);
        }
        return core_->QueueRender(window);
    });
    if (renderNow) core_->Render(window);
}

float HostModel::GetMinimum(int window, int frame) const
{
    return Read(*core_, window, 0.0f, [&](const Window& w) {
        // The range was stored together with the image, so the two always match.
        if (frame < 0) return w.image->minimum;
        auto f = w.frames.find(frame);
        return f != w.frames.end() ? f->second.image->minimum : 0.0f;
    });
}

float HostModel::GetMaximum(int window, int frame) const
{
    return Read(*core_, window, 0.0f, [&](const Window& w) {
        if (frame < 0) return w.image->maximum;
        auto f = w.frames.find(frame);
        return f != w.frames.end() ? f->second.image->maximum : 0.0f;
    });
}

TBitmap* HostModel::GetBitmap(int window) const
{
    // The window keeps ownership. A pointer fetched while the window was open stays valid after it
    // closes, although this call then returns null.
    return Read(*core_, window, static_cast<TBitmap*>(nullptr), [](const Window& w) { return w.bitmap.get(); });
}

void HostModel::Refresh(int window)
{
    bool renderNow = false;
    // Changes no data: it repaints the bitmap from the stored image, replacing whatever the bitmap
    // held, at once or queued as in SetImage.
    Mutate(*core_, window, [&](Window&) {
        if (core_->OnGuiThread()) {
            renderNow = true;
            return core_->QueueView(window);
        }
        return core_->QueueRender(window);
    });
    if (renderNow) core_->Render(window);
}

void HostModel::SetDisplayedFrame(int window, int frame)
{
    Mutate(*core_, window, [&](Window& w) {
        // The index is not checked against the frames. A frame may be chosen before its image
        // arrives; SetFrameImage then asks for the redraw.
        w.displayedFrame = frame < 0 ? -1 : frame;
        return core_->QueueRender(window);
    });
}

int HostModel::GetDisplayedFrame(int window) const
{
    return Read(*core_, window, -1, [](const Window& w) { return w.displayedFrame; });
}

std::string HostModel::GetTitle(int window) const
{
    return Read(*core_, window, std::string(), [](const Window& w) { return w.title; });
}

void HostModel::SetTitle(int window, const std::string& title)
{
    Mutate(*core_, window, [&](Window& w) {
        w.title = title;
        return core_->QueueView(window);
    });
}

std::string HostModel::GetFileName(int window, int frame) const
{
    return Read(*core_, window, std::string(), [&](const Window& w) {
        if (frame < 0) return w.fileName;
        auto f = w.frames.find(frame);
        return f != w.frames.end() ? f->second.fileName : std::string();
    });
}

void HostModel::SetFileName(int window, const std::string& name)
{
    Mutate(*core_, window, [&](Window& w) {
        w.fileName = name;
        // Returning false means that nothing was queued: the name is stored without a notice to
        // views or plug-ins.
        return false;
    });
}

std::string HostModel::GetSourceFile(int window) const
{
    return Read(*core_, window, std::string(), [](const Window& w) { return w.sourceFile; });
}

bool HostModel::SetSourceFile(int window, const std::string& path)
{
    // Set inside the function given to Mutate, which itself does not report whether the window was
    // open.
    bool open = false;
    Mutate(*core_, window, [&](Window& w) {
        w.sourceFile = path;
        open = true;
        return false;
    });
    if (!open) return false;
    VqFloatMatrix image;
    try {
        // The file is read without the lock, so other threads are not held up. If it fails, the
        // new path stays stored while the old image remains.
        image = LoadHostImageFile(path);
    } catch (const std::exception& e) {
        std::lock_guard lock(core_->mutex);
        core_->SetError(path + ": " + e.what());
        return false;
    }
    SetImage(window, image);
    return true;
}

bool HostModel::GetFileFlag(int window) const
{
    return Read(*core_, window, false, [](const Window& w) { return w.fileFlag; });
}

void HostModel::SetFileFlag(int window, bool flag)
{
    Mutate(*core_, window, [&](Window& w) {
        w.fileFlag = flag;
        return false;
    });
}

int HostModel::GetWindowParameter(int window) const
{
    return Read(*core_, window, 0, [](const Window& w) { return w.parameter; });
}

void HostModel::SetWindowParameter(int window, int value)
{
    Mutate(*core_, window, [&](Window& w) {
        w.parameter = value;
        return false;
    });
}

bool HostModel::HasNumber(int window, const std::string& key) const
{
    return Read(*core_, window, false, [&](const Window& w) { return w.numbers.count(key) > 0; });
}

double HostModel::GetNumber(int window, const std::string& key, int index) const
{
    return Read(*core_, window, 0.0, [&](const Window& w) {
        auto k = w.numbers.find(key);
        // Looked up with find, since operator[] would create the key. A missing value reads as 0;
        // HasNumber tells whether the key exists at all.
        if (k == w.numbers.end()) return 0.0;
        auto i = k->second.find(index);
        return i != k->second.end() ? i->second : 0.0;
    });
}

void HostModel::SetNumber(int window, const std::string& key, int index, double value)
{
    Mutate(*core_, window, [&](Window& w) {
        // Creates the key and the index as needed, or overwrites the old value.
        w.numbers[key][index] = value;
        return false;
    });
}

bool HostModel::HasString(int window, const std::string& key) const
{
    return Read(*core_, window, false, [&](const Window& w) { return w.strings.count(key) > 0; });
}

std::string HostModel::GetString(int window, const std::string& key, int index) const
{
    return Read(*core_, window, std::string(), [&](const Window& w) {
        auto k = w.strings.find(key);
        if (k == w.strings.end()) return std::string();
        auto i = k->second.find(index);
        return i != k->second.end() ? i->second : std::string();
    });
}

void HostModel::SetString(int window, const std::string& key, int index, const std::string& value)
{
    Mutate(*core_, window, [&](Window& w) {
        w.strings[key][index] = value;
        return false;
    });
}

namespace {
// Flattens the nested maps into pairs sorted by key, then index: "a" with indices 0 and 2 and "b"
// with 1 give (a, 0), (a, 2), (b, 1).
template <class Map>
std::vector<std::pair<std::string, int>> KeysOf(const Map& map)
{
    std::vector<std::pair<std::string, int>> keys;
    for (const auto& [key, values] : map)
        for (const auto& entry : values) keys.emplace_back(key, entry.first);
    return keys;
}
}  // namespace

std::vector<std::pair<std::string, int>> HostModel::ListNumberKeys(int window) const
{
    return Read(*core_, window, std::vector<std::pair<std::string, int>>(),
                [](const Window& w) { return KeysOf(w.numbers); });
}

std::vector<std::pair<std::string, int>> HostModel::ListStringKeys(int window) const
{
    return Read(*core_, window, std::vector<std::pair<std::string, int>>(),
                [](const Window& w) { return KeysOf(w.strings); });
}

int HostModel::AddLine(int window, float x1, float y1, float x2, float y2, float width, int color)
{
    int index = -1;
    Mutate(*core_, window, [&](Window& w) {
        HostObject o;
        o.type = HostObject::Line;
        o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
        // An unusable width (negative, infinite or NaN) becomes 1, so the line is still added;
        // SetLineWidth refuses such a width instead.
        o.width = std::isfinite(width) && width >= 0 ? width : 1;
        o.color = color;
        // The index is the object's place in the list, so it holds only until an earlier object is
        // deleted.
        index = static_cast<int>(w.objects.size());
        w.objects.push_back(o);
        return Either(core_->QueueEvent(EventLineObject, window), core_->QueueView(window));
    });
    return index;
}

int HostModel::AddRegion(int window, float x, float y)
{
    int index = -1;
    Mutate(*core_, window, [&](Window& w) {
        HostObject o;
        o.type = HostObject::Region;
        // A region has one position, and both points are kept equal to it. Unlike lines, regions
        // cause a view notice but no event.
        o.x1 = o.x2 = x;
        o.y1 = o.y2 = y;
        index = static_cast<int>(w.objects.size());
        w.objects.push_back(o);
        return core_->QueueView(window);
    });
    return index;
}

bool HostModel::MoveLine(int window, int object, float x1, float y1, float x2, float y2)
{
    bool done = false;
    Mutate(*core_, window, [&](Window& w) {
        // False for a bad index and also for a region, so the caller learns that nothing moved.
        if (!IsLine(w, object)) return false;
        HostObject& o = w.objects[static_cast<size_t>(object)];
        o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
        done = true;
        return Either(core_->QueueEvent(EventLineObject, window), core_->QueueView(window));
    });
    return done;
}

bool HostModel::MoveRegion(int window, int object, float x, float y)
{
    bool done = false;
    Mutate(*core_, window, [&](Window& w) {
        if (object < 0 || object >= static_cast<int>(w.objects.size())) return false;
        HostObject& o = w.objects[static_cast<size_t>(object)];
        if (o.type != HostObject::Region) return false;
        o.x1 = o.x2 = x;
        o.y1 = o.y2 = y;
        done = true;
        return core_->QueueView(window);
    });
    return done;
}

bool HostModel::SetLineWidth(int window, int object, float width)
{
    bool done = false;
    Mutate(*core_, window, [&](Window& w) {
        // All tests come before the change, so a refused width leaves the line untouched and
        // queues nothing.
        if (!IsLine(w, object) || !std::isfinite(width) || width < 0) return false;
        w.objects[static_cast<size_t>(object)].width = width;
        done = true;
        return Either(core_->QueueEvent(EventLineStyle, window), core_->QueueView(window));
    });
    return done;
}

bool HostModel::SetLineColor(int window, int object, int color)
{
    bool done = false;
    Mutate(*core_, window, [&](Window& w) {
        if (!IsLine(w, object)) return false;
        w.objects[static_cast<size_t>(object)].color = color;
        done = true;
        return Either(core_->QueueEvent(EventLineStyle, window), core_->QueueView(window));
    });
    return done;
}

bool HostModel::DeleteObject(int window, int object)
{
    bool done = false;
    Mutate(*core_, window, [&](Window& w) {
        if (object < 0 || object >= static_cast<int>(w.objects.size())) return false;
        const bool line = w.objects[static_cast<size_t>(object)].type == HostObject::Line;
        w.objects.erase(w.objects.begin() + object);
        // Later objects move down by one, and the selection must follow its object. With object 3
        // selected, deleting 1 makes it 2, and deleting 3 clears it.
        if (w.focused == object) w.focused = -1;
        else if (w.focused > object) --w.focused;
        done = true;
        bool post = core_->QueueView(window);
        if (line) post |= core_->QueueEvent(EventLineObject, window);
        return post;
    });
    return done;
}

std::vector<HostObject> HostModel::GetObjects(int window) const
{
    return Read(*core_, window, std::vector<HostObject>(), [](const Window& w) { return w.objects; });
}

int HostModel::GetLineCount(int window) const
{
    return Read(*core_, window, 0, [](const Window& w) {
        int n = 0;
        for (const HostObject& o : w.objects) n += o.type == HostObject::Line;
        return n;
    });
}

int HostModel::LineObject(int window, int line) const
{
    return Read(*core_, window, -1, [&](const Window& w) {
        int n = 0;
        for (size_t i = 0; i < w.objects.size(); ++i)
            if (w.objects[i].type == HostObject::Line && n++ == line) return static_cast<int>(i);
        return -1;
    });
}

bool HostModel::SetSelectedObject(int window, int object)
{
    bool done = false;
    Mutate(*core_, window, [&](Window& w) {
        // Too large an index is refused and keeps the old selection, while a negative one clears
        // it.
        if (object >= static_cast<int>(w.objects.size())) return false;
        w.focused = object < 0 ? -1 : object;
        done = true;
        return core_->QueueView(window);
    });
    return done;
}

int HostModel::GetSelectedObject(int window) const
{
    return Read(*core_, window, -1, [](const Window& w) { return w.focused; });
}

bool HostModel::IsSeriesWindow(int window) const
{
    return Read(*core_, window, false, [](const Window& w) { return w.series; });
}

std::string HostModel::GetIndexFile(int window) const
{
    return Read(*core_, window, std::string(), [](const Window& w) { return w.indexFile; });
}

int HostModel::GetFrameCount(int window) const
{
    return Read(*core_, window, 0, [](const Window& w) { return FrameCountOf(w); });
}

void HostModel::SetFrameImage(int window, int frame, const VqFloatMatrix& image)
{
    if (frame < 0) return;
    ImagePtr data;
    try {
        data = MakeImage(image);
    } catch (const std::exception& e) {
        std::lock_guard lock(core_->mutex);
        core_->SetError(std::string("SetFrameImage: ") + e.what());
        return;
    }
    Mutate(*core_, window, [&](Window& w) {
        if (!w.series) return false;
        // Creates the frame when it is new. Only series windows have frames, so the call does
        // nothing on others.
        Frame& f = w.frames[frame];
        f.image = data;
        f.dirty = true;
        // Frames out of sight are stored without a redraw.
        return w.displayedFrame == frame ? core_->QueueRender(window) : false;
    });
}

void HostModel::SetFrameValue(int window, int frame, float value)
{
    if (frame < 0) return;
    Mutate(*core_, window, [&](Window& w) {
        if (!w.series) return false;
        // The frame is not marked dirty: its value goes into the index file, which each successful
        // UpdateSeries writes anew, and not into the image file.
        w.frames[frame].value = value;
        return false;
    });
}

float HostModel::GetFrameValue(int window, int frame) const
{
    return Read(*core_, window, 0.0f, [&](const Window& w) {
        auto f = w.frames.find(frame);
        return f != w.frames.end() ? f->second.value : 0.0f;
    });
}

void HostModel::SetFrameFileName(int window, int frame, const std::string& name)
{
    if (frame < 0) return;
    Mutate(*core_, window, [&](Window& w) {
        if (!w.series) return false;
        Frame& f = w.frames[frame];
        f.fileName = name;
        // Under a new name the unchanged image has to be written again.
        f.dirty = true;
        return false;
    });
}

void HostModel::FinishFrame(int window, int frame)
{
    if (frame < 0) return;
    Mutate(*core_, window, [&](Window& w) {
        if (!w.series) return false;
        // Creates the frame if needed. Setting a new image later does not take the mark back.
        w.frames[frame].finished = true;
        return false;
    });
}

bool HostModel::IsFrameFinished(int window, int frame) const
{
    return Read(*core_, window, false, [&](const Window& w) {
        auto f = w.frames.find(frame);
        return f != w.frames.end() && f->second.finished;
    });
}

// Works in three stages: it copies names, values and image pointers under the lock, writes the
// changed images without it, and writes the index last, so that a failed image write leaves the
// index file alone.
bool HostModel::UpdateSeries(int window)
{
    struct FrameWrite {
        int frame;
        std::string name;
        ImagePtr image;
    };
    std::string index;
    std::vector<HostSeriesEntry> entries;
    std::vector<FrameWrite> writes;
    bool series = false;
    try {
        Mutate(*core_, window, [&](Window& w) {
            if (!w.series) return false;
            series = true;
            index = w.indexFile;
            if (!index.empty()) {
                // One entry for each index up to the highest; gaps keep an empty file name and
                // value 0. Frames 0 and 2 give three entries.
                entries.resize(w.frames.empty() ? 0 : static_cast<size_t>(w.frames.rbegin()->first) + 1);
                for (auto& [k, f] : w.frames) {
                    entries[static_cast<size_t>(k)] = {f.fileName, f.value};
                    // A frame without a file name is not written and stays dirty until it gets
                    // one.
                    if (f.dirty && !f.fileName.empty()) writes.push_back({k, f.fileName, f.image});
                }
            }
            return core_->QueueRender(window);
        });
        if (!series) return false;
        // Without an index file the update is only a redraw, and that counts as success.
        if (index.empty()) return true;
        // A frame is clean once its file is written, so a failed write is tried again by the
        // next update; a frame changed meanwhile stays dirty.
        for (const FrameWrite& fw : writes) {
            SaveHostImageFile(fw.name, fw.image->matrix);
            Mutate(*core_, window, [&](Window& w) {
                auto f = w.frames.find(fw.frame);
                // Comparing pointers is enough to notice a new image: each one set gets its own
                // block, and the copy held here keeps the old address from being used again.
                if (f != w.frames.end() && f->second.image == fw.image && f->second.fileName == fw.name)
                    f->second.dirty = false;
                return false;
            });
        }
        SaveSeriesIndexFile(index, entries);
    } catch (const std::exception& e) {
        std::lock_guard lock(core_->mutex);
        // The error names the index file even when an image file failed, or the method when the
        // index name is still empty.
        core_->SetError((index.empty() ? std::string("UpdateSeries") : index) + ": " + e.what());
        return false;
    }
    return true;
}

int HostModel::AddEventListener(EventListener listener)
{
    return core_->AddListener(core_->eventListeners, std::move(listener));
}

void HostModel::RemoveEventListener(int id) { core_->RemoveListener(core_->eventListeners, id); }

int HostModel::AddViewListener(ViewListener listener)
{
    return core_->AddListener(core_->viewListeners, std::move(listener));
}

void HostModel::RemoveViewListener(int id) { core_->RemoveListener(core_->viewListeners, id); }

void HostModel::PumpEvents()
{
    if (QCoreApplication::instance()) {
        // Delivers what other threads posted before this call, then the remaining Qt events.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Drains the queues directly, which also makes the model work without a Qt application. A post
    // still on its way then finds them empty and does no harm.
    core_->RunPosted();
}

std::string HostModel::LastError() const
{
    std::lock_guard lock(core_->mutex);
    // The text of the latest failure; later successes do not clear it.
    return core_->lastError;
}
