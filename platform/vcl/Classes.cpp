// Ownership, string lists and worker threads of the form class library layer.
#include "platform/vcl/Classes.h"

#include <QCoreApplication>
#include <QThread>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>

// ---- TComponent --------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::InsertComponent(TComponent* c)
{
    // Inserting a component twice must not list it twice, or DestroyComponents would delete it
    // twice.
    if (!c || c->owner_ == this) return;
    if (c->owner_) c->owner_->RemoveComponent(c);
    c->owner_ = this;
    components_.push_back(c);
}

void TComponent::RemoveComponent(TComponent* c)
{
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) {
        components_.erase(it);
        c->owner_ = nullptr;
    }
}

// Each component is unlinked before its deletion, so its destructor finds no owner and leaves this
// list alone. The list is read afresh on every pass, so a destructor may also delete siblings.
void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        c->owner_ = nullptr;
        delete c;
    }
}

// ---- TStrings ----------------------------------------------------------------------------

TObject* TStrings::Objects(int) const { return nullptr; }
// The base class stores no objects: the pointer is dropped and Objects returns null unless a list
// overrides both.
void TStrings::SetObjects(int, TObject*) {}

int TStrings::Add(const String& s)
{
    int n = Count();
    Insert(n, s);
    return n;
}

// The object is attached at the index Add returns, which in a sorted list is the sorted position
// rather than the end.
int TStrings::AddObject(const String& s, TObject* o)
{
    int i = Add(s);
    SetObjects(i, o);
    return i;
}

int TStrings::IndexOf(const String& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (Strings(i) == s) return i;
    return -1;
}

void TStrings::Assign(const TStrings* other)
{
    // Clearing first would empty the source if a list were assigned to itself.
    if (other == this) return;
    Clear();
    AddStrings(other);
}

void TStrings::AddStrings(const TStrings* other)
{
    if (!other) return;
    // Copied first because other may be this very list; adding while reading it would move the end
    // forward with every step.
    std::vector<std::pair<String, TObject*>> copy;
    for (int i = 0; i < other->Count(); ++i) copy.emplace_back(other->Strings(i), other->Objects(i));
    for (auto& [s, o] : copy) AddObject(s, o);
}

String TStrings::Text() const
{
    String r;
    for (int i = 0; i < Count(); ++i) r += Strings(i) + "\n";
    return r;
}

void TStrings::SetText(const String& text)
{
    Clear();
    String line;
    // Tells whether characters follow the last line break. "a\n" therefore gives one line, while
    // "a\n\nb" gives "a", an empty line and "b", so a final break adds no empty entry.
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            Add(line);
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending) Add(line);
}

String TStrings::CommaText() const
{
    String r;
    for (int i = 0; i < Count(); ++i) {
        if (i) r += ",";
        String s = Strings(i);
        // An empty entry is quoted so that a list holding one empty string differs from an empty
        // list. Quotes inside are doubled: a"b becomes "a""b".
        if (s.find_first_of(" ,\"") != String::npos || s.empty()) {
            String q = "\"";
            for (char c : s) { if (c == '"') q += '"'; q += c; }
            r += q + "\"";
        } else {
            r += s;
        }
    }
    return r;
}

void TStrings::SaveToFile(const String& fileName) const
{
    std::ofstream f(fileName, std::ios::binary);
    if (!f) throw Exception("Cannot create file \"" + fileName + "\"");
    String t = Text();
    f.write(t.data(), static_cast<std::streamsize>(t.size()));
    if (!f) throw Exception("Cannot write file \"" + fileName + "\"");
}

void TStrings::LoadFromFile(const String& fileName)
{
    std::ifstream f(fileName, std::ios::binary);
    if (!f) throw Exception("Cannot open file \"" + fileName + "\"");
    std::ostringstream ss;
    ss << f.rdbuf();
    SetText(ss.str());
}

// ---- TStringList -------------------------------------------------------------------------

void TStringList::Check(int i) const
{
    if (i < 0 || i >= Count()) throw Exception("List index out of bounds (" + IntToStr(i) + ")");
}

String TStringList::Strings(int i) const { Check(i); return items_[static_cast<size_t>(i)].text; }

void TStringList::SetStrings(int i, const String& s) { Check(i); items_[static_cast<size_t>(i)].text = s; }

void TStringList::Insert(int i, const String& s)
{
    // An index equal to Count() is allowed and appends.
    if (i < 0 || i > Count()) throw Exception("List index out of bounds (" + IntToStr(i) + ")");
    items_.insert(items_.begin() + i, Item{s, nullptr});
}

void TStringList::Delete(int i) { Check(i); items_.erase(items_.begin() + i); }

TObject* TStringList::Objects(int i) const { Check(i); return items_[static_cast<size_t>(i)].object; }

void TStringList::SetObjects(int i, TObject* o) { Check(i); items_[static_cast<size_t>(i)].object = o; }

int TStringList::Add(const String& s)
{
    if (!sorted_) {
        items_.push_back(Item{s, nullptr});
        return Count() - 1;
    }
    // Goes behind equal entries, so duplicates keep their order of arrival: adding "b" to a, b, c
    // returns 2.
    auto it = std::upper_bound(items_.begin(), items_.end(), s,
                               [](const String& v, const Item& e) { return v < e.text; });
    auto pos = it - items_.begin();
    items_.insert(it, Item{s, nullptr});
    return static_cast<int>(pos);
}

// Sorts at once because the binary search in Add needs ordered items. Switching the flag off
// leaves the order as it is.
void TStringList::SetSorted(bool s)
{
    sorted_ = s;
    if (s) Sort();
}

void TStringList::Sort()
{
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.text < b.text; });
}

// ---- GUI thread helpers ------------------------------------------------------------------

namespace vcl {

bool IsMainThread()
{
    auto* app = QCoreApplication::instance();
    // Without an application any thread counts as the main one, so SynchronizeCall then runs its
    // function directly.
    return !app || QThread::currentThread() == app->thread();
}

void PostToMainThread(std::function<void()> f)
{
    auto* app = QCoreApplication::instance();
    if (!app) {
        f();
        return;
    }
    // Queued even when called on the GUI thread, so f runs only after control is back in the event
    // loop. Guarded keeps exceptions from passing through Qt's event dispatch.
    QMetaObject::invokeMethod(app, [f = std::move(f)] { Guarded(f); }, Qt::QueuedConnection);
}

} // namespace vcl

// ---- TThread -----------------------------------------------------------------------------

namespace {
// Serialises a thread's start against its destruction (a posted start may meet a deleted object).
std::mutex& ThreadLifeMutex()
{
    static std::mutex m;
    return m;
}
}

// The posted start holds its own reference to alive_, so the token outlives this object and can
// report that the object is gone.
TThread::TThread(bool CreateSuspended) : alive_(std::make_shared<std::atomic<TThread*>>(this))
{
    // Started from the GUI loop once construction has finished; a thread created off the GUI
    // thread must be started explicitly, since the loop could otherwise start it mid-construction.
    if (!CreateSuspended && QCoreApplication::instance() && vcl::IsMainThread()) {
        auto token = alive_;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [token] {
            // Under the lock, so a destructor on another thread cannot run between the check
            // and the start.
            std::lock_guard lock(ThreadLifeMutex());
            if (TThread* t = token->load()) t->StartLocked();
        }, Qt::QueuedConnection);
    }
}

TThread::~TThread()
{
    {
        // A posted start has either completed by now or will find null in the token. The lock is
        // dropped before the wait below.
        std::lock_guard lock(ThreadLifeMutex());
        alive_->store(nullptr);
    }
    if (thread_.joinable()) {
        // A thread cannot join itself, and destroying a joinable std::thread ends the program, so
        // an object deleted on its own thread detaches instead.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            Terminate();
            WaitFor();
        }
    }
}

void TThread::Start()
{
    std::lock_guard lock(ThreadLifeMutex());
    StartLocked();
}

void TThread::StartLocked()
{
    // The exchange lets one caller through, so a posted start and an explicit Start() create a
    // single thread.
    if (started_.exchange(true)) return;
    thread_ = std::thread([this] { Run(); });
    // The new thread may already be running here; Run takes the same lock before deleting the
    // object, so thread_ is still valid.
    if (freeOnTerminate_.load()) thread_.detach();
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        // Like the class library: an exception that leaves Execute ends the thread silently.
    }
    // A block of its own, so that OnTerminate also fires after Execute has thrown. An exception
    // leaving the thread function would end the program.
    try {
        DoTerminate();
    } catch (...) {
    }
    if (freeOnTerminate_.load()) {
        {
            // Wait until Start() has finished touching this object.
            std::lock_guard lock(ThreadLifeMutex());
        }
        finished_.store(true);
        // No member may be touched after this, hence the return.
        delete this;
        return;
    }
    // Set after DoTerminate, so that WaitFor on the GUI thread keeps pumping events until the
    // OnTerminate handler has run.
    finished_.store(true);
}

void TThread::DoTerminate()
{
    // Blocks the worker until the handler is done. Fire reports the handler's exceptions on the
    // GUI thread, so they do not come back to Run.
    if (OnTerminate) Synchronize([this] { vcl::Fire(OnTerminate, this); });
}

int TThread::WaitFor()
{
    // A thread that was created suspended is started here, as there would otherwise be nothing to
    // wait for.
    if (!started_.load()) Start();
    if (thread_.get_id() == std::this_thread::get_id()) return returnValue_.load();
    // A plain join here could deadlock: the worker may be blocked in Synchronize, waiting for the
    // very loop that the join would stop.
    if (vcl::IsMainThread() && QCoreApplication::instance()) {
        // Keep the GUI thread's posted work (Synchronize, OnTerminate) running.
        while (!finished_.load()) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (thread_.joinable()) thread_.join();
    return returnValue_.load();
}

void TThread::Synchronize(const std::function<void()>& f) { SynchronizeCall(f); }

void TThread::SynchronizeCall(const std::function<void()>& f)
{
    if (vcl::IsMainThread()) {
        f();
        return;
    }
    // The posted lambda uses these locals by reference, which holds because this call does not
    // return before done is set.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
        try {
            f();
        } catch (...) {
            error = std::current_exception();
        }
        // Notifying under the lock keeps the waiter from returning and destroying cv while
        // notify_all is still using it.
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    }, Qt::QueuedConnection);
    std::unique_lock lock(m);
    // The predicate covers a call that finished before the wait began, as well as spurious
    // wakeups.
    cv.wait(lock, [&] { return done; });
    // What f threw on the GUI thread surfaces in the calling thread, as if f had run there.
    if (error) std::rethrow_exception(error);
}
