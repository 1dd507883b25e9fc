#pragma once
// The press actions of a textbook canvas's widgets. The canvas's widget host is
// the tool's own: it records each action the textbook canvas controller asks of
// it after a press ("expand" for presentRepExpanded: or a pinch past the threshold, "popUp" for a pop-up), with
// the widget's place in the canvas's "infos", and the tool prints them after a
// tree's gestures as one JSON line {"actions": [{"widget", "action"}…]}.
// A "widget" with "expandable": true, or a shape with "expandable": true, on a
// textbook canvas is such a widget: it sinks under a finger and, released, asks to
// be shown expanded.

#include "platform/core/OBObject.h"

class OBClass;
class OBValue;
class RVDInfoGeometry;
class RVDInfo;
class RVDInteractiveCanvasController;
class RVDPathSource;
class RVDShapeStyle;
class RVPObjectContext;

// The canvas's delegate: the widget host, answering the document root (and anything else) through the owner.
Ref<OBObject> makeWidgetHostForCanvasOwner(Ref<OBObject> owner);
// The canvas the host's widgets are on (its pinches lift them off that canvas's layer).
void setWidgetHostCanvasController(OBObject* host, RVDInteractiveCanvasController* icc);
// The rep class of the tool's expandable widgets: the widget base's container rep, pressable and expandable.
OBClass* expandableWidgetRepClass();
// A shape whose rep is pressable and expandable.
Ref<RVDInfo> makeExpandableShapeInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style,
                                     Ref<RVDPathSource> pathSource);
// After a tree's gestures, when it has any and a widget host was made: the one line of actions on standard output.
void printWidgetActions(const OBValue& tree);
