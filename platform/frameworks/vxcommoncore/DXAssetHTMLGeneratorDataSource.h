#pragma once
// What an asset HTML generator asks of the one it writes for. Every message is
// optional; the generator asks the runtime which ones the data source answers.

#include "platform/core/OBObject.h"
#include "platform/ui/UXImage.h"

#include <string>

class DXAssetHTMLGenerator;

class DXAssetHTMLGeneratorDataSource {
public:
    virtual ~DXAssetHTMLGeneratorDataSource() = default;
    // "assetCoverForHTMLGenerator:"
    virtual Ref<UXImage> assetCoverForHTMLGenerator(DXAssetHTMLGenerator*) { return nullptr; }
    // "storeURLForHTMLGenerator:": the book's store page.
    virtual std::string storeURLForHTMLGenerator(DXAssetHTMLGenerator*) { return {}; }
    // "tellAFriendBaseURLForHTMLGenerator:"
    virtual std::string tellAFriendBaseURLForHTMLGenerator(DXAssetHTMLGenerator*) { return {}; }
    // "HTMLGenerator:citationForStoreURL:": the citation as HTML; its maker escapes the texts it puts in.
    virtual std::string HTMLGenerator_citationForStoreURL(DXAssetHTMLGenerator*, const std::string&) { return {}; }
};
