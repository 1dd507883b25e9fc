#include "RVDLineEnd.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVDLineEnd);

namespace {

Ref<RVDBezierPath> openArrow() {
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    path->moveToPoint({-1, -0.5});
    path->lineToPoint({0, 0});
    path->lineToPoint({-1, 0.5});
    return path;
}

Ref<RVDBezierPath> bar() {
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    path->moveToPoint({0, -0.5});
    path->lineToPoint({0, 0.5});
    return path;
}

}  // namespace

RVDLineEnd::~RVDLineEnd() = default;

Ref<RVDLineEnd> RVDLineEnd::lineEndWithIdentifier(const std::string& identifier) {
    struct Kind {
        const char* identifier;
        Ref<RVDBezierPath> (*path)();
        bool filled;
    };
    static const Kind kinds[] = {
        {"simple arrow", &openArrow, false},
        {"filled arrow", [] { return RVDBezierPath::makeWithPolygon({{-1, -0.5}, {0, 0}, {-1, 0.5}}); }, true},
        {"filled circle", [] { return RVDBezierPath::bezierPathWithOvalInRect({{-1, -0.5}, {1, 1}}); }, true},
        {"open circle", [] { return RVDBezierPath::bezierPathWithOvalInRect({{-1, -0.5}, {1, 1}}); }, false},
        {"filled square", [] { return RVDBezierPath::bezierPathWithRect({{-1, -0.5}, {1, 1}}); }, true},
        {"filled diamond", [] { return RVDBezierPath::makeWithPolygon({{-1, 0}, {-0.5, -0.5}, {0, 0}, {-0.5, 0.5}}); }, true},
        {"line", &bar, false},
    };
    for (const Kind& kind : kinds)
        if (identifier == kind.identifier) return adopt(new RVDLineEnd(identifier, kind.path(), kind.filled));
    return nullptr;
}

Ref<RVDBezierPath> RVDLineEnd::path() const { return _path; }

void RVDLineEnd::obRegister(OBRegistry& r) {
    r.def<RVDLineEnd, OBObject>("RVDLineEnd")
        .classMethod("lineEndWithIdentifier:", &RVDLineEnd::lineEndWithIdentifier)
        .exposed("identifier", &RVDLineEnd::identifier)
        .exposed("path", &RVDLineEnd::path)
        .exposed("isFilled", &RVDLineEnd::isFilled)
        .ivar("mIdentifier", &RVDLineEnd::mIdentifier);
}
