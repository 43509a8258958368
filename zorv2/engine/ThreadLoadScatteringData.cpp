/*
 * Loads a scattering-data file on a worker thread while other threads poll its progress and
 * result. One mutex guards the running pointer, the published file object and the outcome. The
 * thread publishes the file, reads it, transfers the data to the document, records the outcome and
 * only then clears the running pointer and deletes the file.
 */
#include "zorv2/engine/ThreadLoadScatteringData.h"

#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "vq_lib/vq_lib_xml.h"
#include "zorv2/engine/VqDoc.h"
#include "zorv2/engine/VqScatteringDataFile.h"

std::atomic<TThreadLoadScatteringData*> RunningLoaderThread{nullptr};
std::atomic<VqBarnFile*> LoadingScatteringFile{nullptr};

namespace {

// Keeps the status reader off a file object that the loader is deleting.
std::mutex& LoaderLock()
{
    static std::mutex m;
    return m;
}

// Call only with LoaderLock held; the reference is to shared state.
VqLoadScatteringOutcome& Outcome()
{
    static VqLoadScatteringOutcome outcome;
    return outcome;
}

// Takes the lock itself, so a caller must not hold it: std::mutex is not recursive.
void SetOutcome(VqLoadScatteringOutcome::State state, const std::string& text)
{
    std::lock_guard lock(LoaderLock());
    Outcome() = {state, text};
}

void ClearRunning(TThreadLoadScatteringData* self)
{
    std::lock_guard lock(LoaderLock());
    TThreadLoadScatteringData* expected = self;
    RunningLoaderThread.compare_exchange_strong(expected, nullptr);
}

}  // namespace

TThreadLoadScatteringData::TThreadLoadScatteringData(const std::string& fileName)
    : VqThread(false), FileName(fileName)
{
    SetFreeOnTerminate(true);
    SetPriority(tpNormal);
    std::lock_guard lock(LoaderLock());
    RunningLoaderThread = this;
    // Written under the same lock as the pointer, so a poller that sees the new loader and asks
    // for the outcome gets Running, not the previous load's result.
    Outcome() = {VqLoadScatteringOutcome::Running, {}};
}

TThreadLoadScatteringData::~TThreadLoadScatteringData() { ClearRunning(this); }

void TThreadLoadScatteringData::DoExecute()
{
    // Step 5 of the load, and on every other way out as well: the running pointer cleared, the
    // file object unpublished and deleted.
    struct Finish {
        TThreadLoadScatteringData* self;
        std::unique_ptr<VqBarnFile> file;
        void operator()()
        {
            // ClearRunning locks and releases the mutex on its own, so it must come before the
            // lock below. A repeated call, as from the destructor after a normal end, finds no
            // file and changes nothing.
            ClearRunning(self);
            std::lock_guard lock(LoaderLock());
            if (file && LoadingScatteringFile.load() == file.get()) LoadingScatteringFile = nullptr;
            file.reset();
        }
        ~Finish() { (*this)(); }
    } finish{this, nullptr};
    // Every failure is shown and kept as the outcome: the thread never ends silently.
    auto fail = [&](const std::exception& e) {
        // The outcome comes first for pollers, and the message last, so that showing it delays
        // neither the cleared pointer nor the file's deletion.
        SetOutcome(VqLoadScatteringOutcome::Failed, e.what());
        finish();
        ShowExceptionMessage(e);
    };
    try {
        finish.file = std::make_unique<VqBarnFile>("r");
        {
            // Published before reading starts, so that progress can be polled during LoadFile.
            std::lock_guard lock(LoaderLock());
            LoadingScatteringFile = finish.file.get();
        }
        finish.file->LoadFile(FileName);
        VqDocScattering* part = GetDoc()->GetScattering();
        const bool ok = ExchangeScatteringData(*part, *finish.file);
        if (ok) part->FileName = FileName;
        // Caught by the std::exception handler below, which records and shows it like a read
        // failure.
        if (!ok) throw std::logic_error("Data is not loaded");
        // Before the running pointer is cleared: a poller that sees it null finds the outcome.
        SetOutcome(VqLoadScatteringOutcome::Loaded, {});
        finish();
    } catch (const std::bad_alloc&) {
        fail(std::logic_error("Cannot Get Memory"));
    } catch (const std::exception& e) {
        fail(e);
    } catch (...) {
        fail(std::logic_error("Data is not loaded"));
    }
}

VqLoadScatteringOutcome GetLoadScatteringOutcome()
{
    std::lock_guard lock(LoaderLock());
    return Outcome();
}

std::string GetLoadScatteringDataStatus()
{
    std::lock_guard lock(LoaderLock());
    VqBarnFile* file = LoadingScatteringFile.load();
    return file ? file->GetProgressText() : std::string();
}

std::string GetLoadScatteringDataStatus(const TThreadLoadScatteringData* loader)
{
    std::lock_guard lock(LoaderLock());
    VqBarnFile* file = LoadingScatteringFile.load();
    // The null test is needed: between the clearing of the running pointer and the unpublishing of
    // the file, a null loader would match the null pointer and get text.
    if (loader == nullptr || RunningLoaderThread.load() != loader || file == nullptr) return {};
    return file->GetProgressText();
}
