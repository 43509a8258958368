// The processor description that the original took from GetNativeSystemInfo, from sysconf,
// uname and /proc/cpuinfo.
#pragma once

#include <cstdint>

namespace win {

// Architecture codes of the original's system information record.
constexpr uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0, PROCESSOR_ARCHITECTURE_ARM = 5,
                   PROCESSOR_ARCHITECTURE_IA64 = 6, PROCESSOR_ARCHITECTURE_AMD64 = 9,
                   PROCESSOR_ARCHITECTURE_ARM64 = 12, PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;
// Processor type codes.
constexpr uint32_t PROCESSOR_INTEL_386 = 386, PROCESSOR_INTEL_486 = 486, PROCESSOR_INTEL_PENTIUM = 586,
                   PROCESSOR_AMD_X8664 = 8664, PROCESSOR_ARM = 0;

struct SystemInfo {
    uint16_t processorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
    uint32_t pageSize = 0;
    uint64_t activeProcessorMask = 0;
    uint32_t numberOfProcessors = 0;
    uint32_t processorType = 0;
    uint32_t allocationGranularity = 0;
    uint16_t processorLevel = 0;      // x86: the CPU family
    uint16_t processorRevision = 0;   // x86: model in the high byte, stepping in the low byte
};

// Fills info; false (info left zeroed) when the system cannot be asked.
bool GetNativeSystemInfo(SystemInfo* info);

// Processors this process may run on (its affinity mask), at least 1.
int UsableProcessorCount();

} // namespace win
