#pragma once
// A fragment of a document: the ordinal and the id of the element it points to.

#include "app/reader/bookmodel/FLLocation.h"

inline constexpr std::string_view FLAnchorLocationAnchorKey = "anchor";

class FLAnchorLocation : public FLLocation {
public:
    static Ref<FLAnchorLocation> make();
    static Ref<FLAnchorLocation> makeWithOrdinal_anchor(int64_t ordinal, std::string anchor);

    // The fragment id; empty for none (read by key as none).
    const std::string& anchor() const noexcept { return _anchor; }
    void setAnchor(const std::string& anchor) { _anchor = anchor; }

    static void obRegister(OBRegistry&);

protected:
    FLAnchorLocation(int64_t ordinal, std::string anchor) : FLLocation(ordinal), _anchor(std::move(anchor)) {}
    void describeFields(FLLocationFields& fields) override;

private:
    std::string _anchor;
};
