#pragma once
// Memory figures of the process and of the device, in bytes. Each
// out-parameter is optional, and only the figures asked for are queried.
// False when a system query failed. Keeps no state: any thread may call it.

#include <cstdint>

bool VXGetMemoryStatistics(uint64_t* virtualSize, uint64_t* residentSize, uint64_t* freeMemory, uint64_t* totalMemory);
