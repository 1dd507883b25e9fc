#pragma once
// Storage for what the runtime makes once and keeps for the process (methods, implementations, instance
// variables): start-up registers tens of thousands of them, and carving them from large blocks spares a heap
// allocation each. Nothing carved is ever freed; the blocks stay reachable, so leak checkers see no leak.

#include <cstddef>

void* obRuntimeArenaAllocate(size_t size, size_t alignment);
