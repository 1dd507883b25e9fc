#pragma once
// A fragment named by its document's path inside the book ("text/ch1.xhtml#p3").
// The ordinal stays -1 until the reader resolves the path to a document.

#include "app/reader/bookmodel/FLAnchorLocation.h"

inline constexpr std::string_view FLAnchorPathLocationPathKey = "path";

class FLAnchorPathLocation : public FLAnchorLocation {
public:
    static Ref<FLAnchorPathLocation> make();
    // "initWithPath:": the text before the first "#" is the path, the rest the anchor.
    static Ref<FLAnchorPathLocation> makeWithPath(std::string_view pathWithFragment);
    // "initWithOrdinal:anchor:andPath:": ordinal -1 when left open; the path may be empty.
    static Ref<FLAnchorPathLocation> makeWithOrdinal_anchor_andPath(int64_t ordinal, std::string anchor,
                                                                    std::string path);

    const std::string& path() const noexcept { return _path; }
    void setPath(const std::string& path) { _path = path; }

    static void obRegister(OBRegistry&);

protected:
    FLAnchorPathLocation(int64_t ordinal, std::string anchor, std::string path)
        : FLAnchorLocation(ordinal, std::move(anchor)), _path(std::move(path)) {}
    void describeFields(FLLocationFields& fields) override;

private:
    std::string _path;
};
