// One plug-in's view of the host model, handed to it as its VqPexaHost. The selected window,
// frame, current object and frame being written are kept per calling thread (a thread that has
// not selected yet starts from the plug-in's GUI-thread selection), so a worker's SelectWindow
// never moves what the plug-in's timers act on. A returned matrix or text is held for the
// calling thread until that thread's next call of the same getter.
#pragma once

#include "vq_lib/vq_lib_pexa.h"

#include <memory>

class HostModel;
struct HostObject;

class HostProxy : public VqPexaHost {
public:
    // Create on the GUI thread; the model must outlive the proxy.
    explicit HostProxy(HostModel& model);
    ~HostProxy();
    HostProxy(const HostProxy&) = delete;
    HostProxy& operator=(const HostProxy&) = delete;

    HostModel& Model() const { return model_; }

    int GetCurrentWindow() override;
    int NewWindow() override;
    const VqLongMatrix* GetWindowList() override;
    bool SelectWindow(int window) override;
    int GetSelectedWindow() override;
    void Refresh() override;
    const VqFloatMatrix* GetImage() override;
    void SetImage(const VqFloatMatrix* image) override;
    TBitmap* GetBitmap() override;
    void SetSourceFile(const char* path) override;
    void SetFileName(const char* name) override;
    const char* GetFileName() override;
    void SetTitle(const char* title) override;
    const char* GetTitle() override;
    void SetFileFlag(bool flag) override;
    float GetMaximum() override;
    float GetMinimum() override;
    int GetSelectedObject() override;
    void SelectRegion(int object) override;
    int GetObjectType() override;
    void GetRegionPosition(float* x, float* y) override;
    int GetLineCount() override;
    void SelectLine(int line) override;
    void SelectObject(int object) override;
    float GetLineWidth() override;
    void SetLineWidth(float width) override;
    void GetLineEnds(float* x1, float* y1, float* x2, float* y2) override;
    int GetLineColor() override;
    int NewSeriesWindow(const char* indexFile) override;
    bool IsSeriesWindow() override;
    int GetFrameCount() override;
    void SelectFrame(int frame) override;
    void SetFrameIndex(int frame) override;
    void FinishFrame() override;
    void SetFrameImage(const VqFloatMatrix* image) override;
    void SetFrameValue(const VqFloatMatrix* value) override;
    void SetFrameFileName(const char* name) override;
    void UpdateSeries() override;
    bool HasNumber(const char* key) override;
    double GetNumber(const char* key, int index) override;
    void SetNumber(const char* key, int index, double value) override;
    bool HasString(const char* key) override;
    const char* GetString(const char* key, int index) override;
    void SetString(const char* key, int index, const char* value) override;
    void SetWindowParameter(int value) override;

    struct Threads;

private:
    struct Selection {
        int window = -1;
        int frame = -1;
        int object = -1;
        int writeFrame = -1;
    };
    Selection Current();
    template <class F>
    void Update(F&& f);
    // The current object when it is of the given type, else -1; *object receives it. The
    // objects are read once, so a change by another thread cannot mix two states.
    int CurrentObject(const Selection& s, int type, HostObject* object = nullptr);

    HostModel& model_;
    std::shared_ptr<Threads> threads_;
};
