#pragma once
// What a pressed widget does, decided on the engine's rep: the info it stands
// for (a gutter rep stands for its associated info), its pop-up, the action
// (1 pop-up, 2 expand, 0 none; 3, a hyperlink, only picture reps answer) and
// whether an action is allowed where the rep is. Each is a runtime method on
// every rep, so a widget's rep class may answer its own; C++ callers send them.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class RVDRep;

enum HXWPressableAction : int64_t {
    HXWPressableActionNone = 0,
    HXWPressableActionShowPopUp = 1,
    HXWPressableActionExpand = 2,
    HXWPressableActionFollowHyperlink = 3,
};

// "infoForPressable", "popUpInfo", "pressableAction", "allowsAction:", through the runtime.
OBObject* hxwInfoForPressable(RVDRep* rep);
OBObject* hxwPopUpInfo(RVDRep* rep);
int64_t hxwPressableAction(RVDRep* rep);
bool hxwAllowsAction(RVDRep* rep, int64_t action);

// The engine's own answers, for a rep class's override to fall back on.
OBObject* hxwDefaultPopUpInfo(RVDRep* rep);
int64_t hxwDefaultPressableAction(RVDRep* rep);
bool hxwDefaultAllowsAction(RVDRep* rep, int64_t action);

void hxwRegisterRepPressableAdditions(OBRegistry& r);
