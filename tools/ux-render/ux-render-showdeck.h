#pragma once
// The slide-show widget keys of a ux-render canvas info (a textbook canvas's):
//   {"frame": [x, y, w, h], "showdeck": {"bundle": name, "showTransportControls": true|false, "autoplay": true|false}}
// a slide-show widget of the frame's size playing the show bundle folder of that name in the tree's folder; with
// "showTransportControls" the show fills the frame less a bar 30 points high along its bottom, else all of it.
// A tap on the play button starts the show; a tap on the show then steps it.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class RVDInfo;
class RVPObjectContext;

bool isShowdeckInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readShowdeckInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out);
