#pragma once
// For tests: a main bundle in a folder of the test's that holds the library screen's compiled animation
// archives, as the app's bundle would; the former main bundle comes back at the end of the scope.
#include "platform/core/OBBundle.h"

#include <filesystem>
#include <string>

class VXSlatebitBundleScope {
public:
    explicit VXSlatebitBundleScope(const std::string& folder) : _was(OBBundle::mainBundle()) {
        namespace fs = std::filesystem;
        fs::create_directories(folder);
        for (const char* name : {"doc_sync_cloud_updated_1x.caar", "doc_sync_cloud_updated_2x.caar"})
            fs::copy_file(fs::path(VYN_BINARY_DIR) / "app/library/screen/resources" / name, fs::path(folder) / name,
                          fs::copy_options::overwrite_existing);
        OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    }
    ~VXSlatebitBundleScope() { OBBundle::setMainBundle(_was); }
    VXSlatebitBundleScope(const VXSlatebitBundleScope&) = delete;
    VXSlatebitBundleScope& operator=(const VXSlatebitBundleScope&) = delete;

private:
    Ref<OBBundle> _was;
};
