/*
 * Resolves a frame's name, art width and images, either from a small table or from a bundle folder
 * on disk. p_infoDictionary reads the bundle's index and keeps it in mIndex;
 * bundleRelativePathForKey vets an index entry as text, and p_imageDataForKey then reads the file
 * through confinedFileBytes, which checks where it really lies. artWidth looks only at an index
 * already loaded, so p_infoDictionary has to run first for the bundle's own width to show.
 */
#include "RVDFrameSpec.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/values/RVDSmartStroke.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"

#include <filesystem>
#include <fstream>
#include <iterator>

OB_REGISTERS(RVDFrameSpec);

namespace fs = std::filesystem;

namespace {

// A regular file under the folder, links followed only while they stay under it; its bytes up to the limit.
std::optional<OBData> confinedFileBytes(const std::string& folder, const std::string& relative, uint64_t limit) {
    std::error_code error;
    const fs::path root = fs::canonical(folder, error);
    if (error) return std::nullopt;
    // Resolving the links gives the real location, which the prefix test below needs; a missing
    // file fails here.
    const fs::path real = fs::canonical(root / relative, error);
    if (error || !fs::is_regular_file(real, error)) return std::nullopt;
    const std::string r = root.string(), p = real.string();
    // The separator test keeps out siblings sharing a prefix: for root "/b/Gilt", "/b/Gilt2/x.png"
    // has '2' where '/' must be. The length test comes first so that p[r.size()] exists.
    if (p.size() <= r.size() || p.compare(0, r.size(), r) != 0 || p[r.size()] != '/') return std::nullopt;
    // The size is tested before reading, so a file found over the limit is not loaded.
    if (fs::file_size(real, error) > limit || error) return std::nullopt;
    std::ifstream in(real, std::ios::binary);
    return OBData(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

}  // namespace

RVDFrameSpec::~RVDFrameSpec() = default;

Ref<RVDFrameSpec> RVDFrameSpec::frameSpecWithName_artWidth(const std::string& name, double artWidth) {
    if (!RVDSmartStroke::isValidStrokeName(name)) return nullptr;
    return adopt(new RVDFrameSpec(name, rvdClampedFigure(artWidth, 0, kMaxArtWidth)));
}

Ref<RVDFrameSpec> RVDFrameSpec::frameSpecWithName(const std::string& name) {
    struct Frame { const char* name; double artWidth; };
    static const Frame kFrames[] = {{"Chrome", 12}, {"Gold", 16}, {"Wood", 20}, {"Simple", 6}, {"Shadow", 8}};
    // The match is exact, so "chrome" finds nothing.
    for (const Frame& frame : kFrames)
        if (name == frame.name) return frameSpecWithName_artWidth(name, frame.artWidth);
    return nullptr;
}

Ref<RVDFrameSpec> RVDFrameSpec::makeWithBundle_isVolatile(Ref<OBBundle> bundle, bool isVolatile) {
    // Starts nameless with width 0; when the set-up fails, the half-made spec is dropped and null
    // returned.
    Ref<RVDFrameSpec> spec = adopt(new RVDFrameSpec({}, 0));
    return spec->setUpWithBundle_isVolatile(std::move(bundle), isVolatile) ? spec : nullptr;
}

bool RVDFrameSpec::setUpWithBundle_isVolatile(Ref<OBBundle> bundle, bool isVolatile) {
    if (!bundle) return false;
    std::string name = fs::path(bundle->bundlePath()).lexically_normal().filename().string();
    // A path with a trailing slash has no filename: "/books/Gilt/" gives an empty name first, then
    // "Gilt" from its parent path.
    if (name.empty()) name = fs::path(bundle->bundlePath()).lexically_normal().parent_path().filename().string();
    if (!RVDSmartStroke::isValidStrokeName(name)) return false;
    // Fields are set only once the name has passed, so a false result leaves the spec unchanged.
    mFrameName = std::move(name);
    mBundle = std::move(bundle);
    mIsVolatile = isVolatile;
    return true;
}

double RVDFrameSpec::artWidth() const {
    if (mIndex) {
        const OBValue& width = (*mIndex)["artWidth"];
        if (width.isNumber()) return rvdClampedFigure(width.doubleValue(), 0, kMaxArtWidth);
    }
    // Reached with no index loaded or no number in it; for a spec from makeWithBundle_isVolatile
    // this is 0.
    return mArtWidth;
}

std::optional<OBDictionary> RVDFrameSpec::p_infoDictionary() {
    if (mIndex || !mBundle) return mIndex;
    std::optional<OBData> bytes = confinedFileBytes(mBundle->bundlePath(), "index.plist", kMaxIndexBytes);
    if (!bytes) return std::nullopt;
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(*bytes, 0, nullptr, nullptr);
    // Only a dictionary is kept. Otherwise mIndex stays empty and the next call reads the file
    // again.
    if (plist.isDictionary()) mIndex = plist.dictionary();
    return mIndex;
}

std::optional<std::string> RVDFrameSpec::bundleRelativePathForKey(const std::string& key) {
    // This local copy has to outlive the references taken from it below.
    std::optional<OBDictionary> index = p_infoDictionary();
    if (!index) return std::nullopt;
    const OBValue& value = (*index)[key];
    if (!value.isString() || value.string().empty()) return std::nullopt;
    const std::string& name = value.string();
    if (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return std::nullopt;
    const fs::path normal = fs::path(name).lexically_normal();
    // Normalising gathers any climb at the front, so testing the first part is enough:
    // "art/../../x.png" becomes "../x.png" and is refused, while "art/../x.png" becomes "x.png"
    // and passes. A name such as "art/" has no filename and is refused.
    if (normal.empty() || *normal.begin() == ".." || normal.filename().empty()) return std::nullopt;
    return normal.generic_string();
}

Ref<RVPData> RVDFrameSpec::p_imageDataForKey(const std::string& key) {
    std::optional<std::string> relative = mBundle ? bundleRelativePathForKey(key) : std::nullopt;
    if (!relative) return nullptr;
    // The text rules cannot see links, so the confinement is checked again on the real path.
    std::optional<OBData> bytes = confinedFileBytes(mBundle->bundlePath(), *relative, GFImage::maximumFileSize);
    if (!bytes) return nullptr;
    return RVPData::makeWithData_filename_context(std::move(*bytes), fs::path(*relative).filename().string(), mContext);
}

bool RVDFrameSpec::isEqual(const OBObject* other) const {
    const auto* spec = dynamic_cast<const RVDFrameSpec*>(other);
    // Compares the stored width, not artWidth(), so equality does not depend on whether an index
    // has been loaded.
    if (!spec || spec->mFrameName != mFrameName || spec->mArtWidth != mArtWidth) return false;
    // Two bundle objects at the same path count as equal; a spec with a bundle never equals one
    // without.
    return spec->mBundle == mBundle || (spec->mBundle && mBundle && spec->mBundle->bundlePath() == mBundle->bundlePath());
}

void RVDFrameSpec::obRegister(OBRegistry& r) {
    r.def<RVDFrameSpec, OBObject>("RVDFrameSpec")
        .classMethod("frameSpecWithName:artWidth:", &RVDFrameSpec::frameSpecWithName_artWidth)
        .classMethod("frameSpecWithName:", &RVDFrameSpec::frameSpecWithName)
        .classMethod("initWithBundle:isVolatile:", &RVDFrameSpec::makeWithBundle_isVolatile)
        .exposed("frameName", &RVDFrameSpec::frameName)
        .exposed("artWidth", &RVDFrameSpec::artWidth)
        .exposed("bundle", &RVDFrameSpec::bundle)
        .exposed("isVolatile", &RVDFrameSpec::isVolatile)
        .ivar("mFrameName", &RVDFrameSpec::mFrameName)
        .ivar("mArtWidth", &RVDFrameSpec::mArtWidth);
}
