#pragma once
// A range inside an EPUB document: node paths from the body's child down to the
// start and end containers, with the offsets at each end. Building one from a
// DOM range belongs to the web view side.

#include "app/reader/bookmodel/FLLocation.h"

inline constexpr std::string_view FLEpubLocationStartPathKey = "startPath";
inline constexpr std::string_view FLEpubLocationStartOffsetKey = "startOffset";
inline constexpr std::string_view FLEpubLocationEndPathKey = "endPath";
inline constexpr std::string_view FLEpubLocationEndOffsetKey = "endOffset";

class FLEpubLocation : public FLLocation {
public:
    static Ref<FLEpubLocation> make();
    // Each path is a list of dictionaries "tagName", "id", "className", "index".
    static Ref<FLEpubLocation> makeWithOrdinal_startPath_startOffset_endPath_endOffset(int64_t ordinal,
                                                                                      OBArray startPath,
                                                                                      int64_t startOffset,
                                                                                      OBArray endPath,
                                                                                      int64_t endOffset);

    const OBArray& startPath() const noexcept { return _startPath.array(); }
    int64_t startOffset() const noexcept { return _startOffset; }
    const OBArray& endPath() const noexcept { return _endPath.array(); }
    int64_t endOffset() const noexcept { return _endOffset; }

    bool isSinglePage() const noexcept { return _singlePage; }
    // "setSinglePage:": the location is shown on one page. Display state of the
    // reader: not stored and not copied.
    void setSinglePage(bool singlePage) noexcept { _singlePage = singlePage; }
    // "adjustRangeForSinglePageMode:": for a single-page location whose range is
    // longer than a page and starts at a found page, the range's last page.
    OBRange adjustRangeForSinglePageMode(OBRange range) const;

    static void obRegister(OBRegistry&);

    // The longest node path a dictionary may hold.
    static constexpr size_t kMaxPathLength = 256;

protected:
    FLEpubLocation() = default;
    void describeFields(FLLocationFields& fields) override;

private:
    OBValue _startPath = OBValue(OBArray());
    int64_t _startOffset = 0;
    OBValue _endPath = OBValue(OBArray());
    int64_t _endOffset = 0;
    bool _singlePage = false;
};
