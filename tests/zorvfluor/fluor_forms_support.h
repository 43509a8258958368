// Set-up of ZorvFluor's form tests: the main window made and run on a host model, the document
// emptied between tests, the messages asked, clusters and cluster files.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "host/host_model.h"
#include "host/host_proxy.h"
#include "platform/vcl/vcl.h"
#include "tests/common/vq_test_files.h"
#include "tests/tools/tool_test_support.h"
#include "tests/zorvfluor/xfh_test_support.h"
#include "vq_lib/vq_lib_xml.h"
#include "zorvfluor/MMainMenu.h"
#include "zorvfluor/VqDoc.h"

namespace fluortest {

// Questions of other kinds are left out. The texts are copies, so they stay valid after the record
// of questions is reset.
inline std::vector<std::string> Messages()
{
    std::vector<std::string> texts;
    for (const auto& q : vcl::testing::asked())
        if (q.kind == vcl::testing::QuestionKind::Message) texts.push_back(q.text);
    return texts;
}

// Lets the event loop run for a while (timers fire).
inline void PumpFor(int ms)
{
    // The time is a minimum, since the last turn may run past it. With 0 or less the loop ends at
    // once and no event is processed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        // The short pause keeps the wait from using a whole processor core.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline void ResetDocument()
{
    // Just the clusters and the XFH part are reset. A test that changes one of the patterns has to
    // put it back itself.
    zorvfluor::VqDoc& doc = zorvfluor::GetDoc();
    doc.GetCluster()->clear();
    *doc.GetXFH() = VqDocXFH();
}

// The list is taken by value, so the exchange works on a copy and the caller's clusters stay as
// they are.
inline void WriteClusterFile(const std::string& file, VqDocCluster clusters)
{
    VqBarnFile out(file, "w");
    ExchangeClusterList(clusters, out);
}

// The host, with the calls that send a result recorded in their order.
class RecordingHost : public HostProxy {
public:
    using HostProxy::HostProxy;
    // The comma operator notes the call first and then returns what the base class answers, so the
    // model behaves as with a plain HostProxy.
    int NewWindow() override { return Note("NewWindow"), HostProxy::NewWindow(); }
    bool SelectWindow(int window) override { return Note("SelectWindow"), HostProxy::SelectWindow(window); }
    void SetImage(const VqFloatMatrix* image) override { Note("SetImage"), HostProxy::SetImage(image); }
    void SetTitle(const char* title) override { Note(std::string("SetTitle ") + title), HostProxy::SetTitle(title); }
    void SetNumber(const char* key, int index, double value) override
    {
        // The key alone is noted; index and value have to be checked on the model.
        Note(std::string("SetNumber ") + key), HostProxy::SetNumber(key, index, value);
    }
    void SetString(const char* key, int index, const char* value) override
    {
        Note(std::string("SetString ") + key), HostProxy::SetString(key, index, value);
    }
    void Refresh() override { Note("Refresh"), HostProxy::Refresh(); }

    // The list grows over the host's whole life. The fixture holds a new host for each test, so
    // each starts with an empty one.
    std::vector<std::string> calls;

private:
    int Note(const std::string& call) { calls.push_back(call); return 0; }
};

class FluorForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        vcl::EnsureApplication();
        vcl::testing::Reset();
        ResetDocument();
        // The new form's address is not kept here: the next line relies on FMZorvFluor pointing to
        // it.
        new TFMZorvFluor(Application);
        FMZorvFluor->Run(&host);
    }
    void TearDown() override
    {
        // The form goes before the document is emptied, and while the host it was run with is
        // still alive.
        delete FMZorvFluor;
        vcl::testing::Reset();
        ResetDocument();
    }

    HostModel model;
    RecordingHost host{model};
    vqtest::ScratchDir dir{"vq_fluor_forms"};
};

}  // namespace fluortest
