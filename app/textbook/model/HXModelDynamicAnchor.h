#pragma once
// A range described by text patterns, as package links write it in two XPointer
// points: each an element, a pattern, its occurrence and a character range.
// Nothing resolves it to a storage range yet; it only carries its points.

#include "app/textbook/model/HXModelBoundAnchor.h"
#include "platform/core/OBRange.h"

#include <optional>
#include <string>
#include <string_view>

class HXModelDynamicAnchor : public HXModelBoundAnchor {
public:
    struct Point {
        std::string elementId;
        std::string pattern;
        uint64_t occurrence = 0;
        OBRange range{OBNotFound, 0};
    };
    // "initWithContentNode:startElementId:…endRange:"
    static Ref<HXModelDynamicAnchor> makeWithContentNode_start_end(HXModelContentNode* node, Point start, Point end);
    // "initWithContentNode:startXPointer:endXPointer:": none when either point is invalid.
    static Ref<HXModelDynamicAnchor> makeWithContentNode_startXPointer_endXPointer(HXModelContentNode* node,
                                                                                  std::string_view start,
                                                                                  std::string_view end);
    // "xpointer(id,pattern,occurrence,location,length)"; none unless it has that form with five fields.
    static std::optional<Point> pointFromXPointer(std::string_view xpointer);

    const Point& start() const noexcept { return _start; }
    const Point& end() const noexcept { return _end; }
    const std::string& startElementId() const noexcept { return _start.elementId; }
    const std::string& startPattern() const noexcept { return _start.pattern; }
    uint64_t startOccurrence() const noexcept { return _start.occurrence; }
    OBRange startRange() const noexcept { return _start.range; }
    const std::string& endElementId() const noexcept { return _end.elementId; }
    const std::string& endPattern() const noexcept { return _end.pattern; }
    uint64_t endOccurrence() const noexcept { return _end.occurrence; }
    OBRange endRange() const noexcept { return _end.range; }

    static void obRegister(OBRegistry&);

private:
    HXModelDynamicAnchor(HXModelContentNode* node, Point start, Point end)
        : HXModelBoundAnchor(node), _start(std::move(start)), _end(std::move(end)) {}
    Point _start;
    Point _end;
};
