/*
 * Reads the process sizes from /proc/self/statm and the device figures from sysinfo, skipping a
 * source when neither of its figures is wanted.
 */
#include "app/mediacore/base/VXGetMemoryStatistics.h"

#include <cstdio>
#include <sys/sysinfo.h>
#include <unistd.h>

bool VXGetMemoryStatistics(uint64_t* virtualSize, uint64_t* residentSize, uint64_t* freeMemory, uint64_t* totalMemory) {
    if (virtualSize || residentSize) {
        // The process's sizes in pages: total program size, then resident set.
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm) return false;
        unsigned long long pages = 0, resident = 0;
        int read = std::fscanf(statm, "%llu %llu", &pages, &resident);
        std::fclose(statm);
        long pageSize = ::sysconf(_SC_PAGESIZE);
        // Checked before either size is written, since sysconf reports failure as -1.
        if (read != 2 || pageSize <= 0) return false;
        if (virtualSize) *virtualSize = uint64_t(pages) * uint64_t(pageSize);
        if (residentSize) *residentSize = uint64_t(resident) * uint64_t(pageSize);
    }
    if (freeMemory || totalMemory) {
        struct sysinfo info {};
        // On failure here, process sizes asked for in the same call have already been written.
        if (::sysinfo(&info) != 0) return false;
        // sysinfo counts in units of mem_unit bytes; widening first keeps the product in 64 bits.
        if (freeMemory) *freeMemory = uint64_t(info.freeram) * info.mem_unit;
        if (totalMemory) *totalMemory = uint64_t(info.totalram) * info.mem_unit;
    }
    return true;
}
