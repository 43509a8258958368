// The stand-in host's windows, in memory: images, display bitmaps, texts, attributes, drawing
// objects and series frames, plus the user's current window and the window events forwarded to
// plug-ins. Every operation names its window explicitly and is safe from any thread (one mutex
// guards the model); plug-ins reach the model through a HostProxy each. Create the model on the
// GUI thread, after the QApplication; it must outlive every proxy made on it.
//
// With a missing or closed window, getters answer an empty image, "", 0 or false and setters do
// nothing. Images handed in are copied.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBitmap;

// A drawing object of a window: a line (ends in pixels, x = column, y = row, width, colour
// 0x00BBGGRR) or a region (its position in (x1, y1)).
struct HostObject {
    static constexpr int Region = 2;
    static constexpr int Line = 3;  // the type number plug-ins test for
    int type = Line;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float width = 1;
    int color = 0x0000FF;
};

class HostModel {
public:
    // Event numbers forwarded to plug-ins (OnWindowChanged).
    static constexpr int EventCurrentWindow = 0;  // the user's current window changed
    static constexpr int EventLineObject = 10;    // a line was added, moved or deleted
    static constexpr int EventLineStyle = 11;     // a line's width or colour changed

    using EventListener = std::function<void(int event, int window)>;
    using ViewListener = std::function<void(int window)>;

    HostModel();
    ~HostModel();
    HostModel(const HostModel&) = delete;
    HostModel& operator=(const HostModel&) = delete;

    // Windows are numbered from 0 in creation order; numbers are never reused.
    int NewWindow();
    int NewSeriesWindow(const std::string& indexFile);
    bool CloseWindow(int window);
    bool IsWindow(int window) const;  // exists and is open
    std::vector<int> GetWindowList() const;

    // The user's current window; negative when none. Setting a missing or closed window is
    // refused (false); a change is announced as EventCurrentWindow.
    int GetCurrentWindow() const;
    bool SetCurrentWindow(int window);

    // Data. frame < 0: the window's own (working) image; frame >= 0: that frame of a series.
    // The returned image is never null and stays valid while the caller holds it.
    std::shared_ptr<const VqFloatMatrix> GetImage(int window, int frame = -1) const;
    void SetImage(int window, const VqFloatMatrix& image);
    float GetMinimum(int window, int frame = -1) const;
    float GetMaximum(int window, int frame = -1) const;

    // The window's display bitmap: one object at a fixed address for the model's life (null for
    // a window that never existed). Drawn and read on the GUI thread only; SetImage, Refresh and
    // SetDisplayedFrame re-render it there (posted when called from another thread).
    TBitmap* GetBitmap(int window) const;
    void Refresh(int window);
    // The frame a series window displays (negative: its working image).
    void SetDisplayedFrame(int window, int frame);
    int GetDisplayedFrame(int window) const;

    std::string GetTitle(int window) const;
    void SetTitle(int window, const std::string& title);
    std::string GetFileName(int window, int frame = -1) const;
    void SetFileName(int window, const std::string& name);
    std::string GetSourceFile(int window) const;
    // Stores the path and loads the window's data from that host image file. False (data kept,
    // LastError set) when the file cannot be read.
    bool SetSourceFile(int window, const std::string& path);
    bool GetFileFlag(int window) const;
    void SetFileFlag(int window, bool flag);
    int GetWindowParameter(int window) const;
    void SetWindowParameter(int window, int value);

    // Named attributes, keyed by (key, index). Has* ask for the key at any index.
    bool HasNumber(int window, const std::string& key) const;
    double GetNumber(int window, const std::string& key, int index) const;
    void SetNumber(int window, const std::string& key, int index, double value);
    bool HasString(int window, const std::string& key) const;
    std::string GetString(int window, const std::string& key, int index) const;
    void SetString(int window, const std::string& key, int index, const std::string& value);
    // The (key, index) pairs the window holds, in key and then index order.
    std::vector<std::pair<std::string, int>> ListNumberKeys(int window) const;
    std::vector<std::pair<std::string, int>> ListStringKeys(int window) const;

    // Drawing objects, in one ordered list per window; object indices are list positions.
    // Adding, moving and deleting a line is announced as EventLineObject, a line's width or
    // colour change as EventLineStyle. Adders return the new object index (-1: no window).
    int AddLine(int window, float x1, float y1, float x2, float y2, float width = 1, int color = 0x0000FF);
    int AddRegion(int window, float x, float y);
    bool MoveLine(int window, int object, float x1, float y1, float x2, float y2);
    bool MoveRegion(int window, int object, float x, float y);
    bool SetLineWidth(int window, int object, float width);  // width >= 0
    bool SetLineColor(int window, int object, int color);
    bool DeleteObject(int window, int object);
    std::vector<HostObject> GetObjects(int window) const;
    int GetLineCount(int window) const;
    int LineObject(int window, int line) const;  // object index of the line-th line, -1: none
    // The focused object (the one the user picked); negative: none. Deleting it clears it.
    bool SetSelectedObject(int window, int object);
    int GetSelectedObject(int window) const;

    // Series windows. Frames are stored by frame index as they are written; the count is the
    // highest index written + 1.
    bool IsSeriesWindow(int window) const;
    std::string GetIndexFile(int window) const;
    int GetFrameCount(int window) const;
    void SetFrameImage(int window, int frame, const VqFloatMatrix& image);
    void SetFrameValue(int window, int frame, float value);
    float GetFrameValue(int window, int frame) const;
    void SetFrameFileName(int window, int frame, const std::string& name);
    void FinishFrame(int window, int frame);
    bool IsFrameFinished(int window, int frame) const;
    // Re-renders a displayed frame and, when the window has an index file name, writes the
    // frame files that changed and the index file. False (LastError set) when a write failed.
    bool UpdateSeries(int window);

    // Listeners run on the GUI thread, from the event loop (posted), never inside a caller's own
    // model call. Events go to plug-ins; view notices tell the application that a window must be
    // redrawn (created, closed, re-rendered, titled, objects changed).
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);
    int AddViewListener(ViewListener listener);
    void RemoveViewListener(int id);
    // Runs the posted work now (renders, events, view notices); call on the GUI thread.
    void PumpEvents();

    // The last failure of a file operation (SetSourceFile, UpdateSeries); "" when none.
    std::string LastError() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};
