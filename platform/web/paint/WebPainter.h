#pragma once
// Plays a display list into a drawing context whose user space is the
// document view's (y down): one page at a time, through the page's map from
// flow coordinates, clipped to the page, skipping what the page's band of the
// flow does not reach.
#include "platform/web/paint/WebDisplayList.h"

class GFContext;

struct WebPaintPage {
    GFRect flow;                   // the band of the flow the page shows
    GFRect clip;                   // where it shows in the view
    GFAffineTransform flowToView;
    bool mirrored = false;         // the map mirrors (vertical-lr): text is drawn turned, not mirrored
};

class WebPainter {
public:
    // The context outlives the painter.
    explicit WebPainter(GFContext& context) : _context(context) {}
    void paint(const WebDisplayList& list, const WebPaintPage& page);

private:
    void fill(const WebFillItem& item);
    void border(const WebBorderItem& item);
    void text(const WebTextItem& item, bool mirrored);
    void image(const WebImageItem& item);
    void begin(const WebDisplayItem& item);
    void end();
    void addRoundedRect(GFRect rect, double radius);
    void setFill(const WebPaintColor& color);

    GFContext& _context;
    enum class Group : uint8_t { Clip, Layer, Transform };
    std::vector<Group> _groups;
    size_t _transforms = 0;  // transforms open: their items' flow bounds no longer say where they land
};
