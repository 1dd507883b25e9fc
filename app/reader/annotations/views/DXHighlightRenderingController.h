#pragma once
// Draws highlights as shape layers over page content: one container layer per
// highlight, filled in the colour the annotation theme gives for the
// annotation's style on the page theme, stacked highlights first and
// underlines last, oldest first within each, and hit-tested per line.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DXHighlight;
class DXHighlightContainerLayer;
class DXHighlightLine;
class UXLayer;

// Where each container layer keeps the rectangle it was last drawn with.
inline constexpr std::string_view kDXHighlightLayerCurrentRectKey = "kDXHighlightLayerCurrentRectKey";

class DXHighlightRenderingController : public OBObject {
public:
    static Ref<DXHighlightRenderingController> make();
    ~DXHighlightRenderingController() override;

    // Stores the highlight under the key and draws it into a new layer (not put into any tree). A highlight
    // stored under the key before is replaced in the key map only: callers remove the key first.
    void addHighlight_forData(DXHighlight* highlight, const std::string& key);
    // Takes the key's layer out of the container map and out of its superlayer.
    void removeHighlightForData(const std::string& key);
    void updatedHighlight(DXHighlight* highlight) { updatedHighlight_forceRerender(highlight, false); }
    void updatedHighlight_forceRerender(DXHighlight* highlight, bool force);
    DXHighlight* highlightWithData(const std::string& key) const;
    // Highlights before underlines, each group by modification date, earliest first.
    std::vector<Ref<DXHighlightContainerLayer>> highlightLayers() const;
    std::string annotationUuidForHighlightLayer(const UXLayer* layer) const;
    // The point is in the layer's own space.
    bool layer_containsHighlightAtPoint(UXLayer* layer, GFPoint point) const;
    DXHighlightContainerLayer* containerLayerForHighlight(const DXHighlight* highlight) const;

    static GFEdgeInsets highlightInsets(bool underline);
    static GFEdgeInsets insetsForHighlight(DXHighlight* highlight);
    static GFEdgeInsets insetsForHighlight_lineRect_numberOfLines(DXHighlight* highlight, GFRect lineRect, int64_t lines);
    // The rectangle drawn for the line: the null rectangle for one that is empty, not finite or beyond any page.
    static GFRect p_currentLineRectForLine_ofHighlight(const DXHighlightLine* line, DXHighlight* highlight);
    static GFRect p_fullLineRectForLine_ofHighlight(const DXHighlightLine* line, DXHighlight* highlight);

    const std::map<std::string, Ref<DXHighlight>>& dataHighlights() const noexcept { return _dataHighlights; }
    size_t containerLayerCount() const noexcept { return _containerLayers.size(); }
    bool canUseFilters() const noexcept { return _canUseFilters; }
    void setCanUseFilters(bool on) { _canUseFilters = on; }
    int32_t annotationBlendMode() const noexcept { return _annotationBlendMode; }
    void setAnnotationBlendMode(int32_t mode) { _annotationBlendMode = mode; }
    int32_t pageTheme() const noexcept { return _pageTheme; }
    void setPageTheme(int32_t theme) { _pageTheme = theme; }
    bool isAddingHighlights() const noexcept { return _addingHighlights; }
    void setAddingHighlights(bool on) { _addingHighlights = on; }

    static void obRegister(OBRegistry&);

private:
    struct Drawn {
        Ref<DXHighlight> highlight;
        Ref<DXHighlightContainerLayer> layer;
    };
    DXHighlightRenderingController() = default;
    void drawHighlight_intoLayer(DXHighlight* highlight, DXHighlightContainerLayer* layer);
    const DXHighlight* highlightForLayer(const UXLayer* layer) const;

    std::map<std::string, Ref<DXHighlight>> _dataHighlights;
    std::unordered_map<const DXHighlight*, Drawn> _containerLayers;  // by identity
    bool _canUseFilters = false;
    int32_t _annotationBlendMode = 0;
    int32_t _pageTheme = 0;
    bool _addingHighlights = false;
};
