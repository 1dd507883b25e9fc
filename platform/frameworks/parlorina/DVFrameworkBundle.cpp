#include "DVFrameworkBundle.h"

#include "platform/core/OBBundle.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

OBBundle* DVFrameworkBundle() {
    static OBBundle* const bundle = []() -> OBBundle* {
        std::vector<std::string> candidates;
        if (const char* path = std::getenv("VYN_FRAMEWORKS_PATH"); path && *path)
            candidates.push_back(std::string(path) + "/Parlorina.bundle");
        std::error_code failed;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
        if (!failed) {
            candidates.push_back((exe.parent_path() / "Parlorina.bundle").string());
            candidates.push_back((exe.parent_path() / "../share/vyn/Parlorina.bundle").string());
        }
        for (const auto& candidate : candidates)
            if (Ref<OBBundle> found = OBBundle::bundleWithPath(candidate);
                found && found->bundleIdentifier() == DVParlorinaBundleIdentifier)
                return found.leak();
        return nullptr;
    }();
    return bundle;
}
