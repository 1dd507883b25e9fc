#pragma once
// Fills the gaps of a library asset from its book's helper each time the book is about to open (author,
// title, genre, book identifier, language, page progression, cover writing mode), and clears the book's
// covers when it turns out to read right to left or to have a vertical cover. One shared instance.

#include "platform/core/OBObject.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

class OBDispatchQueue;
class OBError;
class OBURL;

class FLBookCacheController : public OBObject {
public:
    // The longest text copied from a helper into the library (bytes, cut between characters).
    static constexpr size_t kMaximumMetadataBytes = 1024;

    static FLBookCacheController* sharedInstance();

    // "setMetadataForAssetID:withHelper:": the helper adopts "DXHelper". Nothing happens without an asset
    // identifier, a helper, a default library or a library asset of that identifier.
    void setMetadataForAssetID_withHelper(const std::string& assetID, OBObject* helper);
    // "cachedURLForAssetURL:completion:": the same URL back, later, on a global queue.
    void cachedURLForAssetURL_completion(Ref<OBURL> url, std::function<void(Ref<OBURL>, Ref<OBError>)> completion);

    // The book's open count by identifier (nothing in the app adds to it).
    const std::map<std::string, uint64_t>& openBooks() const noexcept { return _openBooks; }

    // Helper values the library keeps: known page progressions and writing modes only, text cut to the bound.
    static bool isKnownPageProgression(const std::string& value);
    static bool isKnownWritingMode(const std::string& value);
    static bool isVerticalWritingMode(const std::string& value);
    static std::string boundedText(const std::string& text);

    // What a fill stores of the page progression and the cover's writing mode (none: nothing), and whether
    // the book's covers are cleared, from what the asset holds and what the helper reports.
    struct LayoutFill {
        std::optional<std::string> direction, writingMode;
        bool refreshCover = false;
    };
    static LayoutFill layoutFill(bool assetHasDirection, const std::optional<std::string>& helperDirection,
                                 bool assetHasWritingMode, const std::optional<std::string>& helperWritingMode);

    static void obRegister(OBRegistry&);

private:
    FLBookCacheController();

    std::map<std::string, uint64_t> _openBooks;
    Ref<OBDispatchQueue> _accessQueue;
    Ref<OBDispatchQueue> _serialQueue;
};
