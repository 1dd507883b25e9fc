/*
 * Reads an asset's fields by trying the typed protocol first and falling back to a runtime message
 * of the same name. A fallback answer that is not a string leaves the identifier or type empty.
 */
#include "app/shell/presenting/FLReaderAssetFields.h"

#include "app/reader/registry/DXAssetProtocol.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXViewController.h"

namespace {
// The selector is sent only to an asset that exists and responds to it; otherwise the caller gets
// an empty value, so these readers accept a null asset.
OBValue ask(OBObject* asset, const char* selector) {
    const OBSel sel = obSel(selector);
    return asset && obRespondsToSelector(asset, sel) ? obSendBoxed(asset, sel) : OBValue();
}
}  // namespace

std::string flReaderAssetID(OBObject* asset) {
    if (DXAssetProtocol* a = DXAssetProtocol::of(asset)) return a->assetID();
    OBValue v = ask(asset, "assetID");
    return v.isString() ? v.stringValue() : std::string();
}

std::string flReaderAssetType(OBObject* asset) {
    if (DXAssetProtocol* a = DXAssetProtocol::of(asset)) return a->assetType();
    OBValue v = ask(asset, "assetType");
    return v.isString() ? v.stringValue() : std::string();
}

Ref<OBURL> flReaderAssetURL(OBObject* asset) {
    if (DXAssetProtocol* a = DXAssetProtocol::of(asset)) return a->url();
    return ask(asset, "url").objectAs<OBURL>();
}

Ref<OBObject> flReaderAssetOf(UXViewController* reader) {
    DXAssetViewController* r = DXAssetViewController::of(reader);
    return r ? r->asset() : nullptr;
}
