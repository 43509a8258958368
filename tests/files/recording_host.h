// A host proxy that records, in order, the host calls of the file plug-ins that address or
// change a window, so the tests can check the call sequences.
#pragma once

#include "host/host_proxy.h"

#include <string>
#include <vector>

namespace filestest {

// Lets a test compare the order and the arguments of host calls with an expected list. Each
// override first appends one line to calls and then passes the call on to HostProxy, so the host
// still does its work while the record grows. Text, number and flag arguments follow the call's
// name after a blank; images are logged by name only.
class RecordingHost : public HostProxy {
public:
    using HostProxy::HostProxy;

    // Nothing here empties the list, so several runs on one host add up in it.
    std::vector<std::string> calls;

    // The comma operator runs Log first and then yields the proxy's result as the return value.
    // The record therefore stands even when the call itself throws.
    int GetCurrentWindow() override { return Log("GetCurrentWindow"), HostProxy::GetCurrentWindow(); }
    int NewWindow() override { return Log("NewWindow"), HostProxy::NewWindow(); }
    bool SelectWindow(int window) override { return Log("SelectWindow"), HostProxy::SelectWindow(window); }
    void Refresh() override { Log("Refresh"), HostProxy::Refresh(); }
    const VqFloatMatrix* GetImage() override { return Log("GetImage"), HostProxy::GetImage(); }
    void SetImage(const VqFloatMatrix* m) override { Log("SetImage"), HostProxy::SetImage(m); }
    void SetFileName(const char* s) override { Log("SetFileName " + std::string(s)), HostProxy::SetFileName(s); }
    const char* GetFileName() override { return Log("GetFileName"), HostProxy::GetFileName(); }
    void SetTitle(const char* s) override { Log("SetTitle " + std::string(s)), HostProxy::SetTitle(s); }
    // std::to_string turns the flag into 0 or 1, so false is logged as "SetFileFlag 0".
    void SetFileFlag(bool f) override { Log("SetFileFlag " + std::to_string(f)), HostProxy::SetFileFlag(f); }
    float GetMaximum() override { return Log("GetMaximum"), HostProxy::GetMaximum(); }
    float GetMinimum() override { return Log("GetMinimum"), HostProxy::GetMinimum(); }
    int NewSeriesWindow(const char* s) override
    {
        return Log("NewSeriesWindow " + std::string(s)), HostProxy::NewSeriesWindow(s);
    }
    bool IsSeriesWindow() override { return Log("IsSeriesWindow"), HostProxy::IsSeriesWindow(); }
    int GetFrameCount() override { return Log("GetFrameCount"), HostProxy::GetFrameCount(); }
    void SelectFrame(int i) override { Log("SelectFrame " + std::to_string(i)), HostProxy::SelectFrame(i); }
    void SetFrameIndex(int i) override { Log("SetFrameIndex " + std::to_string(i)), HostProxy::SetFrameIndex(i); }
    void FinishFrame() override { Log("FinishFrame"), HostProxy::FinishFrame(); }
    void SetFrameImage(const VqFloatMatrix* m) override { Log("SetFrameImage"), HostProxy::SetFrameImage(m); }
    void SetFrameFileName(const char* s) override
    {
        Log("SetFrameFileName " + std::string(s)), HostProxy::SetFrameFileName(s);
    }
    void UpdateSeries() override { Log("UpdateSeries"), HostProxy::UpdateSeries(); }
    void SetNumber(const char* key, int index, double value) override
    {
        // std::to_string writes a double with six decimals: 84 becomes "84.000000", and
        // differences below that precision do not show in the record.
        Log("SetNumber " + std::string(key) + " " + std::to_string(index) + " " + std::to_string(value));
        HostProxy::SetNumber(key, index, value);
    }
    void SetString(const char* key, int index, const char* value) override
    {
        // An empty value leaves the line ending in the blank after the index.
        Log("SetString " + std::string(key) + " " + std::to_string(index) + " " + value);
        HostProxy::SetString(key, index, value);
    }

    // Records a call of the test's own (a file class's Process, say) in the same sequence.
    void Log(const std::string& call) { calls.push_back(call); }
};

} // namespace filestest
