// Processor description from sysconf, uname and /proc/cpuinfo.
#include "platform/win/SystemInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/utsname.h>
#include <thread>
#include <unistd.h>

namespace win {

namespace {

// Value of the first "key : value" line of /proc/cpuinfo, or -1.
long CpuInfoValue(const char* key)
{
    std::ifstream f("/proc/cpuinfo");
    std::string line;
    // The key is matched as a prefix first, so asking for "model" also stops at "model name"; the
    // text between key and colon then has to be blank for the line to count.
    size_t n = std::strlen(key);
    while (std::getline(f, line)) {
        if (line.compare(0, n, key) != 0) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string rest = line.substr(n, colon - n);
        if (rest.find_first_not_of(" \t") != std::string::npos) continue;   // a longer key
        // strtol skips the blanks after the colon, and base 0 accepts decimal as well as
        // 0x-prefixed numbers.
        return std::strtol(line.c_str() + colon + 1, nullptr, 0);
    }
    return -1;
}

} // namespace

bool GetNativeSystemInfo(SystemInfo* info)
{
    if (!info) return false;
    *info = SystemInfo{};
    struct utsname u{};
    if (::uname(&u) != 0) return false;
    // A machine name that matches no branch keeps PROCESSOR_ARCHITECTURE_UNKNOWN and type 0 from
    // the reset above, and the call still succeeds.
    std::string machine = u.machine;
    if (machine == "x86_64" || machine == "amd64") {
        info->processorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
        info->processorType = PROCESSOR_AMD_X8664;
    } else if (machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0) {
        info->processorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
        // The second character gives the generation: "i386" has '3', "i486" has '4', and "i586" or
        // "i686" fall through to the Pentium code.
        info->processorType = machine[1] == '3' ? PROCESSOR_INTEL_386
                              : machine[1] == '4' ? PROCESSOR_INTEL_486 : PROCESSOR_INTEL_PENTIUM;
    } else if (machine == "aarch64" || machine == "arm64") {
        info->processorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
        // The 64-bit names have to be tested before the "arm" prefix below, which "arm64" would
        // match too.
        info->processorType = PROCESSOR_ARM;
    } else if (machine.compare(0, 3, "arm") == 0) {
        info->processorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
        info->processorType = PROCESSOR_ARM;
    } else if (machine == "ia64") {
        info->processorArchitecture = PROCESSOR_ARCHITECTURE_IA64;
    }
    long page = ::sysconf(_SC_PAGESIZE);
    long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    info->pageSize = page > 0 ? static_cast<uint32_t>(page) : 4096;
    info->allocationGranularity = info->pageSize;
    info->numberOfProcessors = cpus > 0 ? static_cast<uint32_t>(cpus) : 1;
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 asks about the calling thread. The mask field has 64 bits, so processors numbered 64
    // and up are left out of it; on failure it stays 0.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        for (int i = 0; i < 64; ++i)
            if (CPU_ISSET(i, &set)) info->activeProcessorMask |= uint64_t(1) << i;
    }
    if (info->processorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
        info->processorArchitecture == PROCESSOR_ARCHITECTURE_INTEL) {
        long family = CpuInfoValue("cpu family"), model = CpuInfoValue("model"), stepping = CpuInfoValue("stepping");
        if (family >= 0) info->processorLevel = static_cast<uint16_t>(family);
        // Model 158 (0x9E) with stepping 10 gives 0x9E0A. Both values are needed; if either is
        // missing the revision stays 0.
        if (model >= 0 && stepping >= 0)
            info->processorRevision = static_cast<uint16_t>(((model & 0xFF) << 8) | (stepping & 0xFF));
    }
    return true;
}

// Counts the whole affinity set, not just the 64 processors that activeProcessorMask can hold. If
// the set cannot be read, it falls back to the hardware thread count, which may itself be reported
// as 0 and then becomes 1.
int UsableProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned hw = std::thread::hardware_concurrency();
    return hw > 0 ? static_cast<int>(hw) : 1;
}

} // namespace win
