#pragma once
// A point in time inside an audio chapter: the chapter index as the ordinal and
// the offset in seconds.

#include "app/reader/bookmodel/FLLocation.h"

inline constexpr std::string_view FLAudioLocationOffsetKey = "offset";

class FLAudioLocation : public FLLocation {
public:
    static Ref<FLAudioLocation> make();
    // "initWithOrdinal:offset:"
    static Ref<FLAudioLocation> makeWithOrdinal_offset(int64_t ordinal, double offset);

    double offset() const noexcept { return _offset; }
    void setOffset(double offset) noexcept { _offset = offset; }

    static void obRegister(OBRegistry&);

protected:
    FLAudioLocation(int64_t ordinal, double offset) noexcept : FLLocation(ordinal), _offset(offset) {}
    void describeFields(FLLocationFields& fields) override;

private:
    double _offset = 0;
};
