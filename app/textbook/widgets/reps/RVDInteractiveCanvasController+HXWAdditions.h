#pragma once
// What a widget's rep finds through its canvas controller: its delegate, when
// that is a widget host, an audio-video transport delegate or a scrollable
// canvas host; none otherwise (a canvas that hosts no widgets).

#include "platform/core/OBObject.h"

class RVDInteractiveCanvasController;

OBObject* hxw_widgetHost(const RVDInteractiveCanvasController* icc);            // "widgetHost"
OBObject* hxw_avTransportDelegate(const RVDInteractiveCanvasController* icc);   // "avTransportDelegate"
OBObject* hxw_scrollableCanvasHost(const RVDInteractiveCanvasController* icc);  // "scrollableCanvasHost"
