#pragma once
// A web widget's model: the page of its bundle folder (the source URL), its
// natural size (from the bundle's "Info.plist", else its default poster, else
// the stage), its posters, whether it may reach the network, when its page is
// shown (on load, or when the page says it is ready), whether it autoplays,
// and its stage and adornment. The importer makes it; tests make it in code.

#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"

#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;
class RVUImage;

class HXWWebInfo : public RVDDrawableInfo, public RVDContainerInfo, public HXWWidgetInfo {
public:
    // Book data is bounded: a larger "Info.plist" is not read, and a side past the engine's limit counts as missing.
    static constexpr size_t kMaximumInfoPlistLength = 1024 * 1024;
    static constexpr double kMaximumNaturalDimension = 32767;
    static constexpr size_t kMaximumPosterLength = 64 * 1024 * 1024;

    // "initWithContext:geometry:stageGeometry:sourceURL:exposurePolicy:ignoreInfoPlist:allowNetworkAccess:autoplayConfig:"
    static Ref<HXWWebInfo> makeWithContext_geometry_stageGeometry_sourceURL_exposurePolicy_ignoreInfoPlist_allowNetworkAccess_autoplayConfig(
        RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDInfoGeometry> stageGeometry, Ref<OBURL> sourceURL,
        int32_t exposurePolicy, bool ignoreInfoPlist, bool allowNetworkAccess, Ref<HXWAutoplayConfig> autoplayConfig);
    ~HXWWebInfo() override;

    bool allowNetworkAccess() const noexcept { return _allowNetworkAccess; }
    bool ignoreInfoPlist() const noexcept { return _ignoreInfoPlist; }
    void setIgnoreInfoPlist(bool ignore) { _ignoreInfoPlist = ignore; }
    int32_t exposurePolicy() const noexcept { return _exposurePolicy; }  // 0 on load, 1 when the page is ready
    HXWWidgetAdornmentInfo* adornmentInfo() const override { return _adornmentInfo.get(); }
    void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) override { _adornmentInfo = std::move(adornment); }
    RVDInfoGeometry* stageGeometry() const noexcept { return _stageGeometry.get(); }
    OBURL* sourceURL() const noexcept { return _sourceURL.get(); }
    HXWAutoplayConfig* autoplayConfig() const noexcept { return _autoplayConfig.get(); }
    bool autoplayEnabled() const;
    RVDInfo* placeholderInfo() const noexcept { return _placeholderInfo.get(); }
    void setPlaceholderInfo(Ref<RVDInfo> placeholder);

    // The page's natural size, cached once known (zero is not known).
    GFSize idealWebSize();
    // A side of "Info.plist": a number, else a string's integer; none when missing, not positive, not finite or too large.
    static std::optional<double> plistDimension(const OBValue& value);
    Ref<RVUImage> defaultImage() const;      // the bundle's, else the placeholder's
    Ref<RVUImage> placeholderImage() const;  // the placeholder's, else the bundle's
    std::string bookUID() const;             // the open book's annotation identifier

    Ref<RVUImage> p_loadImageWithFilename(std::string_view name) const;  // "p_loadImageWithFilename:"
    Ref<RVUImage> p_defaultImage() const;
    Ref<RVUImage> p_placeholderImage() const;

    std::vector<Ref<OBObject>> childInfos() override;

    static void obRegister(OBRegistry&);

private:
    HXWWebInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDDrawableInfo(context, std::move(geometry)) {}
    OBClass* impl_layoutClass() { return classNamed("HXWWebLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWWebRep"); }
    Ref<OBURL> bundleFileURL(std::string_view name) const;
    GFSize infoPlistSize() const;

    bool _allowNetworkAccess = true;
    bool _ignoreInfoPlist = false;
    int32_t _exposurePolicy = 0;
    Ref<HXWWidgetAdornmentInfo> _adornmentInfo;
    Ref<RVDInfoGeometry> _stageGeometry;
    Ref<OBURL> _sourceURL;
    Ref<HXWAutoplayConfig> _autoplayConfig;
    Ref<RVDInfo> _placeholderInfo;
    GFSize _idealWebSize{0, 0};
};
