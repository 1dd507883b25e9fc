#pragma once
// What a widget's rep finds through its canvas controller: its delegate, when
// that is a widget host, an audio-video transport delegate or a scrollable
// canvas host; none otherwise (a canvas that hosts no widgets). And whether it
// shows its content at all: while an expanded widget comes up over it, drawn
// from another layer, the canvas keeps its content out of sight.

#include "platform/core/OBObject.h"

class RVDInteractiveCanvasController;

OBObject* hxw_widgetHost(const RVDInteractiveCanvasController* icc);            // "widgetHost"
OBObject* hxw_avTransportDelegate(const RVDInteractiveCanvasController* icc);   // "avTransportDelegate"
OBObject* hxw_scrollableCanvasHost(const RVDInteractiveCanvasController* icc);  // "scrollableCanvasHost"

// "shouldSuppressRendering".
bool hxw_shouldSuppressRendering(const RVDInteractiveCanvasController* icc);
// "setShouldSuppressRendering:animated:": the canvas layer goes out of sight (fading when animated) and comes back.
void hxw_setShouldSuppressRendering_animated(RVDInteractiveCanvasController* icc, bool suppress, bool animated);
