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
    void setAnchor(std::string anchor) { _anchor = std::move(anchor); }

    OBDictionary serializeLocationToDictionary() const override;

    static void obRegister(OBRegistry&);

protected:
    FLAnchorLocation(int64_t ordinal, std::string anchor) : FLLocation(ordinal), _anchor(std::move(anchor)) {}
    bool readLocationDictionary(const OBDictionary& dictionary) override;
    void assignLocation(const FLLocation& other) override;
    bool isEqualToLocation(const FLLocation& other) const override;
    size_t locationHash() const override;
    std::string describeFields() const override;

private:
    std::string _anchor;
};
