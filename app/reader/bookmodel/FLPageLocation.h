#pragma once
// A page of a document: the ordinal and a zero-based page offset within it.

#include "app/reader/bookmodel/FLLocation.h"

inline constexpr std::string_view FLPageLocationPageOffsetKey = "pageOffset";

class FLPageLocation : public FLLocation {
public:
    static Ref<FLPageLocation> make();
    // "initWithOrdinal:": page offset 0.
    static Ref<FLPageLocation> makeWithOrdinal(int64_t ordinal);
    // "initWithOrdinal:andOffset:"
    static Ref<FLPageLocation> makeWithOrdinal_andOffset(int64_t ordinal, int64_t pageOffset);

    int64_t pageOffset() const noexcept { return _pageOffset; }
    void setPageOffset(int64_t pageOffset) noexcept { _pageOffset = pageOffset; }

    static void obRegister(OBRegistry&);

protected:
    FLPageLocation(int64_t ordinal, int64_t pageOffset) noexcept : FLLocation(ordinal), _pageOffset(pageOffset) {}
    void describeFields(FLLocationFields& fields) override;

private:
    int64_t _pageOffset = 0;
};
