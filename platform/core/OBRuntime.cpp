#include "platform/core/OBRuntime.h"

#include <mutex>
#include <set>

struct OBSideTable {};

OBRegistry& OBRegistry::shared() {
    static auto* registry = new OBRegistry;
    return *registry;
}

namespace {
std::mutex gLibrariesLock;
std::set<std::string, std::less<>> gLibraries;
}  // namespace

bool OBRegistry::beginLibrary(std::string_view library) {
    std::lock_guard lock(gLibrariesLock);
    return gLibraries.emplace(library).second;
}

void OBRegistry::endLibrary(std::string_view) {}

OBClass* OBRegistry::classForObject(const OBObject*) { return nullptr; }

OBSideTable* obCreateSideTable() { return new OBSideTable; }
void obDestroySideTable(OBSideTable* side) { delete side; }
std::string obClassName(const OBClass*) { return "OBObject"; }
