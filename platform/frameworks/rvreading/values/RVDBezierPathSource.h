#pragma once
// A shape drawn as any path: the path as given, scaled from its own bounds to
// fill the natural size, so resizing keeps its outline.

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

class RVDBezierPathSource : public RVDPathSource {
public:
    // "pathSourceWithBezierPath:"; null for no path or an empty one. Its natural size is the path's bounds.
    static Ref<RVDBezierPathSource> pathSourceWithBezierPath(RVDBezierPath* path);

    // The path as given, in its own coordinates.
    Ref<RVDBezierPath> path() const;  // "path"
    Ref<RVDBezierPath> bezierPath() const override;

    static void obRegister(OBRegistry&);

private:
    Ref<RVDPathSource> copySource() const override { return adopt(new RVDBezierPathSource(*this)); }
    bool isEqualSource(const RVDPathSource& other) const override;
    RVDBezierPathSource(Ref<RVDBezierPath> path, GFSize size);
    Ref<RVDBezierPath> mPath;
};
