#pragma once
// One match of an in-book search: the query, the sentence (EPUB) or line (PDF)
// that holds it and where the match lies inside that text (UTF-16 units), its
// document and page, its location and, for EPUB, the printed-page name.

#include "app/reader/bookmodel/FLLocation.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>
#include <string>
#include <string_view>

class FLSearchResult : public OBObject {
public:
    static Ref<FLSearchResult> make() { return adopt(new FLSearchResult()); }

    const std::string& searchString() const noexcept { return _searchString; }
    void setSearchString(std::string s) { _searchString = std::move(s); }
    OBRange searchStringRange() const noexcept { return _searchStringRange; }
    void setSearchStringRange(OBRange r) { _searchStringRange = r; }
    const std::string& text() const noexcept { return _text; }
    void setText(std::string t) { _text = std::move(t); }
    int64_t ordinal() const noexcept { return _ordinal; }
    void setOrdinal(int64_t o) { _ordinal = o; }
    int64_t pageOffset() const noexcept { return _pageOffset; }
    void setPageOffset(int64_t p) { _pageOffset = p; }
    FLLocation* location() const noexcept { return _location.get(); }
    void setLocation(FLLocation* l) { _location = Ref<FLLocation>(l); }
    // Empty when the page has no printed name.
    const std::string& pageTitle() const noexcept { return _pageTitle; }
    void setPageTitle(std::string t) { _pageTitle = std::move(t); }
    // The context of the match from the book's text (the match at UTF-8 bytes [start, start + length)):
    // blank runs fold to one space, ends trimmed, and a long context is cut around the match to at
    // most kContextLimit characters at whole characters; the text and the match's range follow.
    static constexpr uint64_t kContextLimit = 400;
    void setText_matchStart_length(std::string_view text, size_t start, size_t length);
    // The location when it is a page location, else one of the ordinal and page offset.
    Ref<FLLocation> pageLocation() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    FLSearchResult() = default;
    std::string _searchString;
    OBRange _searchStringRange{0, 0};
    std::string _text;
    int64_t _ordinal = 0;
    int64_t _pageOffset = 0;
    Ref<FLLocation> _location;
    std::string _pageTitle;
};
