/*
 * Reads a picture frame's index and images out of the book's package archive instead of from the
 * bundle folder on disk. The factory stores the archive, the bundle's package path and the
 * reader's context, then runs the engine's setup. An image request goes from key to index entry,
 * from there to a package path confined to the bundle, and then to an archive entry. The index is
 * kept after its first successful read.
 */
#include "app/import/styles/PFXFrameSpec.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFImage.h"

#include <filesystem>

OB_REGISTERS(PFXFrameSpec);

namespace fs = std::filesystem;

namespace {

const OBLog& importLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    return *log;
}

// A relative path that stays where it starts, normalised; none when it is absolute, has a scheme or climbs.
std::optional<std::string> confinedRelativePath(std::string_view path) {
    // The test for a colon refuses schemes and drive letters, and with them any name that contains
    // a colon.
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string_view::npos)
        return std::nullopt;
    // Normalising comes first so that hidden climbs show at the front: "art/../../x.png" becomes
    // "../x.png" and is refused, while "art/./c.png" becomes "art/c.png". A path ending in a slash
    // names no file and is refused too.
    const fs::path normal = fs::path(path).lexically_normal();
    if (normal.empty() || *normal.begin() == ".." || normal.filename().empty()) return std::nullopt;
    return normal.generic_string();
}

}  // namespace

PFXFrameSpec::~PFXFrameSpec() = default;

Ref<PFXFrameSpec> PFXFrameSpec::makeWithBundle_basePath_readerState_isVolatile(Ref<OBBundle> bundle,
                                                                               const std::string& basePath,
                                                                               PFXHtmlReaderState* state,
                                                                               bool isVolatile) {
    PFXEntryArchive* archive = state ? state->archive() : nullptr;
    if (!archive) return nullptr;
    // The archive and base path must be in place before anything asks for the index, since
    // p_infoDictionary answers none without an archive.
    Ref<PFXFrameSpec> spec = adopt(new PFXFrameSpec());
    spec->mArchive = Ref<PFXEntryArchive>(archive);
    spec->mBundleBasePath = basePath;
    spec->mVIZContext = state->rvpContext();
    if (!spec->setUpWithBundle_isVolatile(std::move(bundle), isVolatile)) return nullptr;
    return spec;
}

std::optional<std::string> PFXFrameSpec::p_documentURIForResourcePath(const std::string& resourcePath) const {
    std::string_view rest = resourcePath;
    const std::string own = bundle() ? bundle()->bundlePath() : std::string();
    // The bundle's own folder has to come off before the confinement check, which refuses absolute
    // paths. The slash test keeps a sibling out: with the bundle at "/b/Oak", "/b/Oak2/c.png" is
    // not shortened and is then refused as absolute.
    if (!own.empty() && rest.size() > own.size() && rest.compare(0, own.size(), own) == 0 && rest[own.size()] == '/')
        rest.remove_prefix(own.size() + 1);
    std::optional<std::string> relative = confinedRelativePath(rest);
    if (!relative) {
        importLog().error("Frame resource '%s' not read: it leaves its bundle", std::string(rest.substr(0, 256)).c_str());
        return std::nullopt;
    }
    return mBundleBasePath.empty() ? *relative : mBundleBasePath + "/" + *relative;
}

std::optional<OBData> PFXFrameSpec::newDataWithBundleResource(const std::string& resourcePath) const {
    std::optional<std::string> path = mArchive ? p_documentURIForResourcePath(resourcePath) : std::nullopt;
    Ref<SFUDataRepresentation> entry = path ? mArchive->entryWithName(*path) : nullptr;
    if (!entry) return std::nullopt;
    OBData data;
    if (!entry->readIntoData(&data)) return std::nullopt;
    return data;
}

std::optional<OBDictionary> PFXFrameSpec::p_infoDictionary() {
    // Only a parsed dictionary is kept. After a failure the field stays empty, so the next call
    // reads the entry again.
    if (mInfoDictionary || !mArchive) return mInfoDictionary;
    std::optional<OBData> bytes = newDataWithBundleResource("index.plist");
    if (!bytes || bytes->size() > kMaximumIndexBytes) return std::nullopt;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(*bytes, 0, nullptr, nullptr);
    if (plist.isDictionary()) mInfoDictionary = plist.dictionary();
    return mInfoDictionary;
}

Ref<RVPData> PFXFrameSpec::p_imageDataForKey(const std::string& key) {
    std::optional<OBDictionary> index = p_infoDictionary();
    if (!index) return nullptr;
    // This refers into the local copy of the index, which has to live as long as the value is
    // used.
    const OBValue& value = (*index)[key];
    if (!value.isString() || value.string().empty()) return nullptr;
    std::optional<std::string> path = p_documentURIForResourcePath(value.string());
    Ref<SFUDataRepresentation> entry = path ? mArchive->entryWithName(*path) : nullptr;
    // The entry's length is checked before its bytes are read, so an oversized image costs no
    // memory here.
    if (!entry || entry->dataLength() > GFImage::maximumFileSize) return nullptr;
    OBData data;
    if (!entry->readIntoData(&data)) return nullptr;
    return RVPData::makeWithData_filename_context(std::move(data), fs::path(*path).filename().string(), mVIZContext);
}

void PFXFrameSpec::obRegister(OBRegistry& r) {
    r.def<PFXFrameSpec, RVDFrameSpec>("PFXFrameSpec")
        .factory(nullptr)
        .classMethod("initWithBundle:basePath:readerState:isVolatile:",
                     +[](OBObject* bundle, const std::string& basePath, OBObject* state, bool isVolatile) -> Ref<OBObject> {
                         return makeWithBundle_basePath_readerState_isVolatile(
                             Ref<OBBundle>(dynamic_cast<OBBundle*>(bundle)), basePath,
                             dynamic_cast<PFXHtmlReaderState*>(state), isVolatile);
                     })
        .exposed("bundleBasePath", &PFXFrameSpec::bundleBasePath)
        .exposed("archive", &PFXFrameSpec::archive)
        .exposed("rvpContext", &PFXFrameSpec::rvpContext)
        .ivar("mBundleBasePath", &PFXFrameSpec::mBundleBasePath);
}
