#pragma once
// A textbook package as its readers see it: a folder (the usual case) or, when
// allowed, a zip file; entries by package path as data representations. Nothing
// in a package is trusted: a name that climbs out of the folder, or reaches out
// of it through a link, finds nothing; a folder entry past kMaximumFolderEntryBytes
// is not read; a zip must pass the zip archive's limits whole. `limitExceeded`
// names the limit that refused something, for the import's error.

#include "app/import/reader/PFXEntryArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class PFXArchive : public PFXEntryArchive {
public:
    static constexpr uint64_t kMaximumFolderEntryBytes = 1ull << 30;

    // "initWithPath:" (folders only) and "initWithPath:allowArchive:".
    static Ref<PFXArchive> makeWithPath(const std::string& path, bool allowArchive = false);

    bool isDirectory() const noexcept { return !_folderRoot.empty(); }
    bool isEPUB() const;
    bool isValid() const noexcept { return isDirectory() || _zipArchive; }
    // "rootFolder", "perUserRootFolder": folder packages only (reported otherwise).
    std::string rootFolder() const;
    std::string perUserRootFolder();
    std::string packageFolder() const override { return _folderRoot; }

    // "entryWithName:": none for a missing entry, a name leading out of the package, or an entry past a limit.
    Ref<SFUDataRepresentation> entryWithName(std::string_view name) const override;
    // "createDataWithName:error:": a folder entry's bytes.
    // An entry's bytes in either kind of package (the readers' own files: additions, thumbnails).
    std::optional<OBData> dataWithName(std::string_view name) const;
    std::optional<OBData> createDataWithName(std::string_view name) const;
    // Whether an entry (a file, or a folder when the name ends in "/") exists inside the package.
    bool hasEntry(std::string_view name) const;
    bool copyEntry_toFile(std::string_view name, const std::string& path) const;
    // "entries": a folder's top level, or every name of a zip.
    std::optional<std::vector<std::string>> entries() const;
    std::vector<std::string> entriesWithinFolder(std::string_view prefix) const;

    const Ref<OBObject>& asset() const noexcept { return _asset; }
    void setAsset(Ref<OBObject> asset) { _asset = std::move(asset); }
    const Ref<OBObject>& bookVersion() const noexcept { return _bookVersion; }
    void setBookVersion(Ref<OBObject> version) { _bookVersion = std::move(version); }
    const std::string& rootPath() const noexcept { return _rootPath; }
    const std::string& limitExceeded() const noexcept { return _limitExceeded; }

    static void obRegister(OBRegistry&);

private:
    PFXArchive() = default;
    // The file a folder entry names, only when it stays inside the package folder.
    std::optional<std::string> folderEntryPath(std::string_view name) const;

    std::string _folderRoot;
    std::string _canonicalRoot;
    std::string _perUserRoot;
    Ref<SFUZipArchive> _zipArchive;
    Ref<OBObject> _asset;
    Ref<OBObject> _bookVersion;
    std::string _rootPath;
    mutable std::string _limitExceeded;
};
