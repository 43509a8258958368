// The scattering-data loader thread: reads a scattering-data file into the document's scattering
// part at normal priority while the main menu polls the file object's progress text.
#pragma once

#include <atomic>
#include <string>

#include "vq_lib/vq_lib_builder.h"

class VqBarnFile;

class TThreadLoadScatteringData : public VqThread {
public:
    // Starts once constructed and deletes itself when done.
    explicit TThreadLoadScatteringData(const std::string& fileName);
    ~TThreadLoadScatteringData() override;

protected:
    // A file without the document element shows "Data is not loaded"; a failed read leaves the
    // scattering part and its file name as they were.
    // Every failure, an allocation failure ("Cannot Get Memory") included, is shown.
    void DoExecute() override;

private:
    std::string FileName;
};

// The running loader, null when none; cleared when its work ends.
extern std::atomic<TThreadLoadScatteringData*> RunningLoaderThread;
// The file object the loader is reading, null when none.
extern std::atomic<VqBarnFile*> LoadingScatteringFile;

// The outcome of the last load that ended: kept until the next load starts, so that whoever
// polls the running pointer learns how the load went after the pointer is null.
struct VqLoadScatteringOutcome {
    enum State { None, Running, Loaded, Failed };
    State state = None;
    std::string text;   // the failure's message
};
VqLoadScatteringOutcome GetLoadScatteringOutcome();

// The progress text of the file being loaded, "" when none is.
std::string GetLoadScatteringDataStatus();
// The same asked of one loader (the main menu passes the running one): "" unless it is still
// the running loader. The pointer is only compared, never followed.
std::string GetLoadScatteringDataStatus(const TThreadLoadScatteringData* loader);
