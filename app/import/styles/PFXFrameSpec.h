#pragma once
// A book's picture frame: a frame bundle inside the package (a folder with an
// "index" property list naming its images by key), read through the package
// archive rather than the file system, so that everything it names stays an
// entry of the package. Images come as engine data in the reader's context.

#include "app/import/reader/PFXEntryArchive.h"
#include "platform/frameworks/rvreading/values/RVDFrameSpec.h"

#include <optional>
#include <string>

class OBRegistry;
class PFXHtmlReaderState;
class RVPObjectContext;

class PFXFrameSpec : public RVDFrameSpec {
public:
    // The most an "index" may hold; a larger one is not read.
    static constexpr uint64_t kMaximumIndexBytes = RVDFrameSpec::kMaxIndexBytes;

    // "initWithBundle:basePath:readerState:isVolatile:": the bundle opened in the package folder, its package
    // path, and the state whose archive and context it reads with. Null when the engine takes no frame from
    // the bundle, or without a state or archive.
    static Ref<PFXFrameSpec> makeWithBundle_basePath_readerState_isVolatile(Ref<OBBundle> bundle,
                                                                            const std::string& basePath,
                                                                            PFXHtmlReaderState* state,
                                                                            bool isVolatile);
    ~PFXFrameSpec() override;

    // "newDataWithBundleResource:": the bytes of a resource of the bundle (a path inside the bundle, or
    // one under the bundle's own folder), or none when it is missing or leaves the bundle.
    std::optional<OBData> newDataWithBundleResource(const std::string& resourcePath) const;
    // "p_documentURIForResourcePath:": the package path of a resource of the bundle, or none when the
    // resource climbs out of the bundle or is absolute.
    std::optional<std::string> p_documentURIForResourcePath(const std::string& resourcePath) const;
    std::optional<OBDictionary> p_infoDictionary() override;
    Ref<RVPData> p_imageDataForKey(const std::string& key) override;

    const std::optional<OBDictionary>& infoDictionary() const noexcept { return mInfoDictionary; }
    void setInfoDictionary(std::optional<OBDictionary> dictionary) { mInfoDictionary = std::move(dictionary); }
    PFXEntryArchive* archive() const noexcept { return mArchive.get(); }
    void setArchive(Ref<PFXEntryArchive> archive) { mArchive = std::move(archive); }
    const std::string& bundleBasePath() const noexcept { return mBundleBasePath; }
    void setBundleBasePath(std::string path) { mBundleBasePath = std::move(path); }
    RVPObjectContext* rvpContext() const noexcept { return mVIZContext; }
    void setRvpContext(RVPObjectContext* context) { mVIZContext = context; }

    static void obRegister(OBRegistry&);

private:
    PFXFrameSpec() : RVDFrameSpec({}, 0) {}

    Ref<PFXEntryArchive> mArchive;
    std::string mBundleBasePath;
    std::optional<OBDictionary> mInfoDictionary;
    RVPObjectContext* mVIZContext = nullptr;  // the reader state's, which outlives its frame cache
};
