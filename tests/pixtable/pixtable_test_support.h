// The figure dialog's tests: a host proxy that records the calls of the dialog in order, and a
// host program placed in a scratch folder so that the default parameter file lands there.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/vcl.h"
#include "tests/common/vq_test_files.h"

namespace pixtest {

class RecordingHost : public HostProxy {
public:
    using HostProxy::HostProxy;
    std::vector<std::string> calls;

    int GetCurrentWindow() override { return Log("GetCurrentWindow"), HostProxy::GetCurrentWindow(); }
    bool SelectWindow(int w) override { return Log("SelectWindow"), HostProxy::SelectWindow(w); }
    const VqFloatMatrix* GetImage() override { return Log("GetImage"), HostProxy::GetImage(); }
    TBitmap* GetBitmap() override { return Log("GetBitmap"), HostProxy::GetBitmap(); }
    const char* GetTitle() override { return Log("GetTitle"), HostProxy::GetTitle(); }
    bool HasNumber(const char* key) override { return Log("HasNumber " + std::string(key)), HostProxy::HasNumber(key); }
    double GetNumber(const char* key, int i) override
    {
        return Log("GetNumber " + std::string(key)), HostProxy::GetNumber(key, i);
    }
    bool HasString(const char* key) override { return Log("HasString " + std::string(key)), HostProxy::HasString(key); }
    const char* GetString(const char* key, int i) override
    {
        return Log("GetString " + std::string(key)), HostProxy::GetString(key, i);
    }
    void SetNumber(const char* key, int i, double v) override
    {
        Log("SetNumber " + std::string(key)), HostProxy::SetNumber(key, i, v);
    }
    void SetString(const char* key, int i, const char* v) override
    {
        Log("SetString " + std::string(key)), HostProxy::SetString(key, i, v);
    }
    void Log(const std::string& call) { calls.push_back(call); }
    // The calls that read or write an attribute.
    std::vector<std::string> AttributeCalls() const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.find("Number") != std::string::npos || c.find("String") != std::string::npos) out.push_back(c);
        return out;
    }
};

// The host program "pexa" in a scratch folder; its default parameter file is pexa.xml_pt there.
struct HostProgram {
    HostProgram()
    {
        vcl::EnsureApplication();
        vcl::testing::Reset();
        previous = Application->ExeName();
        Application->SetExeName(dir.File("pexa"));
    }
    ~HostProgram()
    {
        Application->SetExeName(previous);
        vcl::testing::Reset();
    }
    std::string ParameterFile() const { return dir.File("pexa.xml_pt"); }
    vqtest::ScratchDir dir{"pixtable"};
    std::string previous;
};

// Messages the dialog showed since the last reset.
inline std::vector<std::string> Messages()
{
    std::vector<std::string> out;
    for (const auto& q : vcl::testing::asked())
        if (q.kind == vcl::testing::QuestionKind::Message) out.push_back(q.text);
    return out;
}

}  // namespace pixtest
