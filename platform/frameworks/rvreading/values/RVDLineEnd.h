#pragma once
// The mark at one end of a line (an arrow head, a dot, a bar), by identifier. Its
// outline is made in a unit box with the line's end at the origin and the line
// coming from the left, so a layout scales it by the stroke's width.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

#include <string>

class OBRegistry;

class RVDLineEnd : public OBObject {
public:
    // "lineEndWithIdentifier:": "simple arrow", "filled arrow", "filled circle", "open circle",
    // "filled square", "filled diamond", "line"; null for any other.
    static Ref<RVDLineEnd> lineEndWithIdentifier(const std::string& identifier);
    ~RVDLineEnd() override;

    const std::string& identifier() const noexcept { return mIdentifier; }  // "identifier"
    Ref<RVDBezierPath> path() const;                                        // "path"
    bool isFilled() const noexcept { return _filled; }                      // "isFilled"
    bool isEqual(const OBObject* other) const override { return dynamic_cast<const RVDLineEnd*>(other) &&
                                                                static_cast<const RVDLineEnd*>(other)->mIdentifier == mIdentifier; }

    static void obRegister(OBRegistry&);

private:
    RVDLineEnd(std::string identifier, Ref<RVDBezierPath> path, bool filled)
        : mIdentifier(std::move(identifier)), _path(std::move(path)), _filled(filled) {}
    std::string mIdentifier;
    Ref<RVDBezierPath> _path;
    bool _filled;
};
