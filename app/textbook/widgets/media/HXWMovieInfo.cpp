/*
 * Decides which address a textbook movie or sound may open, hands out the asset for it, and keeps
 * the poster's link to its parent in step with its owner. The static checks work on a string and a
 * folder; playableURL and makeAVAsset run them again at each call, so a new address or package
 * folder counts from the next call on. A file address goes through a text check for "..", then has
 * its links resolved, then is compared with the folder name by name. The audio-only flag picks the
 * layout and rep classes, which are looked up by name.
 */
#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/media/OBURLAsset.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

OB_REGISTERS(HXWMovieInfo);

namespace {

// Compares whole parts between slashes, so "a/../b" is caught while a file named "a..b" passes.
bool climbsOut(const std::string& path) {
    std::stringstream parts(path);
    for (std::string part; std::getline(parts, part, '/');)
        if (part == "..") return true;
    return false;
}

// The path with every link resolved; none when it does not exist.
std::optional<std::filesystem::path> resolved(const std::string& path) {
    // With the error code, canonical reports a missing file here instead of throwing, and the
    // caller turns that into a refusal.
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error) return std::nullopt;
    return real;
}

// Walks both paths part by part, so a shared text prefix is not enough: for the folder /r/book,
// /r/book/OPS/a.m4a is inside, but /r/bookmark/a.m4a fails at "bookmark". Both paths must already
// be resolved, or a link could make equal places look different.
bool liesInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    auto f = file.begin();
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f)
        if (f == file.end() || *f != *d) return false;
    // The folder's parts have all matched; something must still follow them, which refuses the
    // folder itself.
    return f != file.end();
}

// The ".." test reads the whole URL string as well as its path, and runs before the disk is
// touched. Both file and folder must exist, since resolving fails otherwise.
bool isPlayableFile(const OBURL& url, const std::string& packageFolder) {
    const std::string path = url.path();
    if (packageFolder.empty() || path.empty() || climbsOut(path) || climbsOut(url.absoluteString())) return false;
    const std::optional<std::filesystem::path> file = resolved(path), folder = resolved(packageFolder);
    return file && folder && liesInside(*file, *folder);
}

// None, NaN, the infinities, zero and negative values all become 0, so callers can treat 0 as "no
// limit set" without testing further.
double finiteSeconds(std::optional<double> value) {
    return value && std::isfinite(*value) && *value > 0 ? *value : 0;
}

}  // namespace

// A null geometry is replaced by a default one, while a null style is handed on as it is.
Ref<HXWMovieInfo> HXWMovieInfo::makeWithContext_geometry_style(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                               Ref<RVSStyle> style) {
    Ref<HXWMovieInfo> info = adopt(new HXWMovieInfo(context, geometry ? geometry : RVDInfoGeometry::make(), nullptr));
    info->setMediaStyle(std::move(style));
    return info;
}

Ref<HXWMovieInfo> HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
    RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVSStyle> style, std::string movieRemoteURL,
    Ref<OBObject> loadedAsset) {
    // Asked first, so that the media layer has read the file by the time the widget plays it.
    if (auto* asset = dynamic_cast<OBURLAsset*>(loadedAsset.get())) {
        (void)asset->duration();
        (void)asset->tracks();
    }
    // The package folder is still empty at this point, so a file address plays nothing until
    // setPackageFolder is called; a web address needs no folder.
    Ref<HXWMovieInfo> info = makeWithContext_geometry_style(context, std::move(geometry), std::move(style));
    info->_movieRemoteURL = std::move(movieRemoteURL);
    info->_loadedAsset = std::move(loadedAsset);
    return info;
}

// The poster may be held elsewhere and outlive this info, so its link to the parent is cleared
// before the reference goes.
HXWMovieInfo::~HXWMovieInfo() {
    if (_posterImageInfo) _posterImageInfo->setParentInfo(nullptr);
}

// Web addresses pass on their scheme alone, without a look at the package folder. Everything else
// must pass the file check, so schemes such as ftp or data are refused, as is an empty string.
bool HXWMovieInfo::isPlayableURL(const std::string& string, const std::string& packageFolder) {
    Ref<OBURL> url = string.empty() ? nullptr : OBURL::URLWithString(string);
    if (!url) return false;
    const std::string scheme = url->scheme().value_or("");
    if (scheme == "http" || scheme == "https") return true;
    return isPackageFileURL(string, packageFolder);
}

bool HXWMovieInfo::isPackageFileURL(const std::string& string, const std::string& packageFolder) {
    Ref<OBURL> url = string.empty() ? nullptr : OBURL::URLWithString(string);
    return url && url->scheme().value_or("") == "file" && isPlayableFile(*url, packageFolder);
}

Ref<OBURL> HXWMovieInfo::playableURL() const {
    return isPlayableURL(_movieRemoteURL, _packageFolder) ? OBURL::URLWithString(_movieRemoteURL) : nullptr;
}

// The loaded asset is judged by its own URL, not by the stored address, and wins when it passes.
// Otherwise a new asset is made from the stored address, if that may be opened; null means there
// is nothing to play.
Ref<OBURLAsset> HXWMovieInfo::makeAVAsset() const {
    if (auto* loaded = dynamic_cast<OBURLAsset*>(_loadedAsset.get()))
        if (loaded->URL() && isPlayableURL(loaded->URL()->absoluteString(), _packageFolder)) return Ref<OBURLAsset>(loaded);
    Ref<OBURL> url = playableURL();
    return url ? OBURLAsset::URLAssetWithURL_options(url) : nullptr;
}

double HXWMovieInfo::startTimeSeconds() const noexcept { return finiteSeconds(_startTime); }
double HXWMovieInfo::endTimeSeconds() const noexcept { return finiteSeconds(_endTime); }

// Setting the same poster again changes nothing. Otherwise the old poster loses its parent before
// its reference is replaced, as it may be gone afterwards; null just removes the poster.
void HXWMovieInfo::setPosterImageInfo(RVDImageInfo* poster) {
    if (poster == _posterImageInfo.get()) return;
    if (_posterImageInfo) _posterImageInfo->setParentInfo(nullptr);
    _posterImageInfo = Ref<RVDImageInfo>(poster);
    if (_posterImageInfo) _posterImageInfo->setParentInfo(this);
}

std::vector<Ref<OBObject>> HXWMovieInfo::childInfos() {
    if (!_posterImageInfo) return {};
    return {Ref<OBObject>(_posterImageInfo.get())};
}

void HXWMovieInfo::setAutoplayConfig(HXWAutoplayConfig* config) { _autoplayConfig = Ref<HXWAutoplayConfig>(config); }

// Without a config a movie does not autoplay.
bool HXWMovieInfo::autoplayEnabled() const { return _autoplayConfig && _autoplayConfig->enabled(); }

// The flag is read at each call, so changing audio-only later changes the class named here; the
// layout and rep choices must stay a matching pair.
OBClass* HXWMovieInfo::impl_layoutClass() { return classNamed(isAudioOnly() ? "HXWAudioLayout" : "HXWMovieLayout"); }
OBClass* HXWMovieInfo::impl_repClass() { return classNamed(isAudioOnly() ? "HXWAudioRep" : "HXWVynMovieRep"); }

// These strings are the names that message sends look up, such as "layoutClass", so renaming one
// breaks its callers without a compile error.
void HXWMovieInfo::obRegister(OBRegistry& r) {
    using C = HXWMovieInfo;
    r.def<C, RVDMovieInfo>("HXWMovieInfo")
        .adopts("RVDContainerInfo")
        .adopts(HXWAutoplayableMediaProtocol)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .property("controlStyle", &C::controlStyle, &C::setControlStyle)
        .property("stoppedTime", &C::stoppedTime, &C::setStoppedTime)
        .property("stoppedVolume", &C::stoppedVolume, &C::setStoppedVolume)
        .exposed("stoppedImage", &C::stoppedImage)
        .exposed("setStoppedImage:", &C::setStoppedImage)
        .exposed("posterImageInfo", &C::posterImageInfo)
        .exposed("setPosterImageInfo:", &C::setPosterImageInfo)
        .exposed("childInfos", &C::childInfos)
        .exposed("autoplayConfig", &C::autoplayConfig)
        .exposed("setAutoplayConfig:", &C::setAutoplayConfig)
        .exposed("mediaDisplayName", &C::mediaDisplayName)
        .exposed("makeAVAsset", &C::makeAVAsset)
        .exposed("setAllowsCastwayVideo:", &C::setAllowsCastwayVideo)
        .exposed("setUsesCastwayVideoWhileCastwayScreenIsActive:", &C::setUsesCastwayVideoWhileCastwayScreenIsActive)
        .factory(nullptr);
}
