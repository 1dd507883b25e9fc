#pragma once
// The inner web view's writing direction and the conversions between the
// engine's document coordinates (all DOM geometry) and the view's own.
#include "platform/draw/GFGeometry.h"
#include <cstdint>
#include <vector>

class WebView;

// 1 when the document is written vertical-rl, or horizontally right to left; else 0.
int32_t flPageTextDirection(const WebView* webView);
bool isVertical(const WebView* webView);

GFRect flConvertWebRectToPanekitRect(const WebView* webView, GFRect rect);
GFRect flConvertPanekitRectToWebRect(const WebView* webView, GFRect rect);
std::vector<GFRect> flConvertWebRectsToPanekitRects(const WebView* webView, const std::vector<GFRect>& rects);
std::vector<GFRect> flConvertPanekitRectsToWebRects(const WebView* webView, const std::vector<GFRect>& rects);
GFPoint flConvertWebPointToPanekitPoint(const WebView* webView, GFPoint point);
GFPoint flConvertPanekitPointToWebPoint(const WebView* webView, GFPoint point);
