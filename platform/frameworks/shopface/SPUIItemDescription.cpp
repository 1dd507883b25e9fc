/*
 * Builds an item description from a store look-up dictionary and fetches its cover. The artwork
 * address kept at creation is a template whose size marks are filled in for each request, and the
 * finished address goes to the shared URL session. Once a completion is given, it receives either
 * a thumbnail or null, whichever step fails.
 */
#include "platform/frameworks/shopface/SPUIItemDescription.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

#include <cmath>

OB_REGISTERS(SPUIItemDescription);

bool SPUIIsStoreIdentifier(std::string_view id) {
    // Accepts one to twenty decimal digits that are not all zero: "0012" passes, while "000" and
    // "12a" do not.
    if (id.empty() || id.size() > 20 || id.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return id.find_first_not_of('0') != std::string_view::npos;
}

Ref<SPUIItemDescription> SPUIItemDescription::initWithLookupDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    const OBValue& id = dictionary["id"];
    // The identifier may arrive as text or as an integer, so 42 becomes "42". Other types leave it
    // empty, and then no object is made.
    std::string identifier = id.isString() ? id.string() : id.isInteger() ? std::to_string(id.longLongValue()) : std::string();
    if (identifier.empty()) return nullptr;
    Ref<SPUIItemDescription> d = adopt(new SPUIItemDescription());
    d->_identifier = std::move(identifier);
    d->_title = dictionary["name"].stringValue();
    d->_kind = dictionary["kind"].stringValue();
    d->_artwork = dictionary["artwork"].stringValue();
    d->_productPageURL = VSWebURLWithValue(dictionary["url"]);
    d->_sampleDownloadURL = VSWebURLWithValue(dictionary["sampleDownloadURL"]);
    return d;
}

namespace {
void fill(std::string& text, std::string_view mark, size_t value) {
    // The search resumes where the digits were put. They never contain the mark, so the loop ends.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) text.replace(at, mark.size(), std::to_string(value));
}
}  // namespace

void SPUIItemDescription::fetchImageForBook_artworkURLTemplate_size_completion(const std::string&, const std::string& artworkURLTemplate,
                                                                               GFSize size, Completion completion) {
    if (!completion) return;
    std::string address = artworkURLTemplate.empty() ? _artwork : artworkURLTemplate;
    // Rounds up and then clamps before converting, so 99.2 gives 100, while zero and negative
    // sizes give 1 instead of wrapping round to a huge unsigned number.
    const auto pixels = [](GFFloat v) { return size_t(std::clamp<GFFloat>(std::ceil(v), 1, GFFloat(kMaximumArtworkPixels))); };
    fill(address, "{w}", pixels(size.width));
    fill(address, "{h}", pixels(size.height));
    Ref<OBURL> url = VSWebURLWithString(address);
    if (!url) return completion(nullptr);
    // The handler captures only the completion, so this object need not outlive the request.
    OBURLSession::sharedSession()
        ->dataTaskWithURL_completionHandler(url, [completion](const OBData& data, OBURLResponse* response, OBError* error) {
            // The cast gives null for a missing or non-HTTP response, in which case only the error
            // and the data length decide.
            auto* http = dynamic_cast<OBHTTPURLResponse*>(response);
            const bool served = !error && data.length() > 0 && data.length() <= kMaximumArtworkBytes &&
                                (!http || (http->statusCode() >= 200 && http->statusCode() < 300));
            completion(served ? GFImage::makeThumbnail(data, kMaximumArtworkPixels) : nullptr);
        })
        ->resume();
}

void SPUIItemDescription::obRegister(OBRegistry& r) {
    r.def<SPUIItemDescription, OBObject>("SPUIItemDescription")
        .adopts("FLBookCoverInfo")
        .adopts("FLBookCoverResolving")
        .exposed("identifier", &SPUIItemDescription::identifier)
        .exposed("title", &SPUIItemDescription::title)
        .exposed("productPageURL", &SPUIItemDescription::productPageURL)
        .exposed("storeID", &SPUIItemDescription::storeID)
        .exposed("sampleDownloadURL", &SPUIItemDescription::sampleDownloadURL);
}
