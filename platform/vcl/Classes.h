// Base objects of the form class library layer: TObject, TComponent (ownership), TStrings,
// geometry records, TThread, and the helpers that run event handlers and post work to the GUI thread.
#pragma once

#include "platform/vcl/SysUtils.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

struct TPoint {
    int x = 0, y = 0;
    TPoint() = default;
    TPoint(int ax, int ay) : x(ax), y(ay) {}
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    TRect() = default;
    TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};
inline TRect Rect(int l, int t, int r, int b) { return TRect(l, t, r, b); }
inline TPoint Point(int x, int y) { return TPoint(x, y); }

// Modifier keys and mouse buttons as bit flags.
enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;

// A component deletes the components it owns (last created first) and leaves its owner's list
// when it is deleted itself.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int i) const { return components_.at(static_cast<size_t>(i)); }
    String Name() const { return name_; }
    void SetName(const String& n) { name_ = n; }
    int Tag() const { return tag_; }
    void SetTag(int t) { tag_ = t; }

    void InsertComponent(TComponent* c);
    void RemoveComponent(TComponent* c);
    void DestroyComponents();

private:
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    String name_;
    int tag_ = 0;
};

// List of strings with an object pointer per entry. Widget-backed lists (TMemo::Lines,
// TListBox::Items, TComboBox::Items) override the storage operations.
class TStrings : public TObject {
public:
    virtual int Count() const = 0;
    virtual String Strings(int i) const = 0;
    virtual void SetStrings(int i, const String& s) = 0;
    virtual void Insert(int i, const String& s) = 0;
    virtual void Delete(int i) = 0;
    virtual void Clear() = 0;
    virtual TObject* Objects(int i) const;
    virtual void SetObjects(int i, TObject* o);

    String operator[](int i) const { return Strings(i); }
    virtual int Add(const String& s);
    int AddObject(const String& s, TObject* o);
    int IndexOf(const String& s) const;
    void Assign(const TStrings* other);
    void AddStrings(const TStrings* other);
    void BeginUpdate() {}
    void EndUpdate() {}
    // Lines joined with "\n" (each line ends with it); SetText splits at CR LF, LF or CR.
    String Text() const;
    void SetText(const String& text);
    String CommaText() const;
    void SaveToFile(const String& fileName) const;   // LF line ends; throws EFCreateError-like Exception
    void LoadFromFile(const String& fileName);
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    int Count() const override { return static_cast<int>(items_.size()); }
    String Strings(int i) const override;
    void SetStrings(int i, const String& s) override;
    void Insert(int i, const String& s) override;
    void Delete(int i) override;
    void Clear() override { items_.clear(); }
    TObject* Objects(int i) const override;
    void SetObjects(int i, TObject* o) override;
    int Add(const String& s) override;
    bool Sorted() const { return sorted_; }
    void SetSorted(bool s);
    void Sort();

private:
    struct Item { String text; TObject* object = nullptr; };
    std::vector<Item> items_;
    bool sorted_ = false;
    void Check(int i) const;
};

// Worker thread. Execute runs on a std::thread that starts only after the most derived
// constructor has finished: with CreateSuspended false the constructor posts the start to the
// GUI event loop, so the thread begins when the creating code returns to the loop (or calls
// Start(), WaitFor() or Application->ProcessMessages() first). With CreateSuspended true nothing
// starts until Start() (or Resume()). With FreeOnTerminate the thread detaches and the object
// deletes itself when Execute (and OnTerminate) has finished.
enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject {
public:
    explicit TThread(bool CreateSuspended);
    ~TThread() override;   // an unfinished thread is terminated and waited for

    void Start();           // idempotent
    void Resume() { Start(); }
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    int WaitFor();          // on the GUI thread, posted GUI work keeps running while waiting
    bool Finished() const { return finished_.load(); }
    bool Started() const { return started_.load(); }
    bool FreeOnTerminate() const { return freeOnTerminate_.load(); }
    void SetFreeOnTerminate(bool v) { freeOnTerminate_.store(v); }
    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority p) { priority_ = p; }
    int ReturnValue() const { return returnValue_.load(); }
    void SetReturnValue(int v) { returnValue_.store(v); }

    // Runs on the GUI thread after Execute has returned.
    TNotifyEvent OnTerminate;

    // Runs f on the GUI thread and waits for it (called from Execute).
    void Synchronize(const std::function<void()>& f);
    // The same for any thread: directly on the GUI thread, else posted and waited for.
    static void SynchronizeCall(const std::function<void()>& f);

protected:
    virtual void Execute() = 0;
    virtual void DoTerminate();

private:
    void Run();
    void StartLocked();   // Start with the thread-life lock held
    std::thread thread_;
    std::atomic<bool> started_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> freeOnTerminate_{false};
    std::atomic<int> returnValue_{0};
    TThreadPriority priority_ = tpNormal;
    std::shared_ptr<std::atomic<TThread*>> alive_;
};

namespace vcl {

// Queues f to run on the GUI thread (the thread of the QApplication). Safe from any thread; with
// no QApplication f runs at once. What f throws goes to the default report.
void PostToMainThread(std::function<void()> f);
bool IsMainThread();

// The default report of an exception that left an event handler (a message box with its text).
// Call from inside a catch block.
void HandleException();
// The text of the exception being handled: what() of a std::exception, a thrown character
// string as it stands. Call from inside a catch block.
String CurrentExceptionText();

// Runs an event handler; whatever it throws goes to HandleException, never further.
template <class F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        HandleException();
    }
}

// Fires an event if it is set, guarded.
template <class Ev, class... A>
void Fire(const Ev& ev, A&&... args)
{
    if (ev) Guarded([&] { ev(std::forward<A>(args)...); });
}

} // namespace vcl
