#pragma once
// The light description the library shows a textbook by without opening it: the
// package's asset, the few properties its metadata states and its cover picture.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class GFImageSource;
class HXAsset;
class OBRegistry;
class OBURL;

class HXBookCoverDescription : public OBObject {
public:
    // A cover file past this is not decoded: it is outside input, and the library draws many covers.
    static constexpr uint64_t kMaximumCoverBytes = uint64_t(64) << 20;

    // "summaryWithURL:": the package's properties, the importer's cover read
    // ("readEmbeddedArtPropertiesFromURL:error:", added by name) over the description's; none when nothing is
    // at the URL or they cannot be read.
    static std::optional<OBDictionary> summaryWithURL(OBURL* url);
    // "descriptionWithURL:": the identifier is the summary's "book-info-uuid", else the package
    // document's MD5 for a folder, else the whole book's.
    static Ref<HXBookCoverDescription> descriptionWithURL(const Ref<OBURL>& url);
    static Ref<HXBookCoverDescription> descriptionWithURL_assetID(const Ref<OBURL>& url, const std::string& assetID);
    // The last component without its extension, every ":" and "/" removed.
    static std::string displayNameFromFilePath(const std::string& path);
    // "initWithURL:assetID:summary:"
    static Ref<HXBookCoverDescription> makeWithURL_assetID_summary(Ref<OBURL> url, std::string assetID, OBDictionary summary);

    const Ref<HXAsset>& asset() const noexcept { return _asset; }
    const OBDictionary& bookSummary() const noexcept { return _summary; }
    Ref<OBURL> bookBundleUrl() const;
    // The summary's cover path; "" when there is none, or when it would leave the package
    // (absolute, a ".." step, or a link that resolves outside a package folder).
    std::string embeddedArtHref() const;
    Ref<OBURL> embeddedArtURL() const;
    // None past kMaximumCoverBytes (logged), checked before anything is decoded.
    Ref<GFImageSource> embeddedArtImageSource() const;
    std::string dcTermsContributor() const;
    bool wasThinned() const;  // whether the summary states a thinning version at all

    static void obRegister(OBRegistry&);

private:
    HXBookCoverDescription(Ref<HXAsset> asset, OBDictionary summary) : _asset(std::move(asset)), _summary(std::move(summary)) {}
    std::string summaryString(std::string_view key) const;

    Ref<HXAsset> _asset;
    OBDictionary _summary;
};
