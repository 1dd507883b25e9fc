#pragma once
// The review (quiz) widget as a ux-render info of a textbook canvas:
//   {"frame": [x, y, w, h], "review": {"questions": [question, ...]}}
// its stage the frame less the 44 points of its button row. A question is
//   {"type": "multipleChoice" or "imageWithTargets", "prompt": text, "image": "#RRGGBB" or a file,
//    "choices": [{"text": t} or {"image": "#RRGGBB" or a file}, each with "fraction": f and "target": [x, y, w, h]]}
// "image" is the question's picture (a colour is a 200 × 120 picture of it); a choice's "fraction" is its weight (1
// a right answer), its "target" the rectangle of the picture it is dragged onto. "page" is the page shown once laid
// out (the widget turns to it as its next button would; the first page when absent or past the last). At most 100
// questions of 64 choices.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class RVDInfo;
class RVDInteractiveCanvasController;
class RVPObjectContext;

bool isReviewInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readReviewInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out);
// Turns each review read with a "page" to that page, once its rep exists on the canvas.
void showReviewPages(RVDInteractiveCanvasController* icc);
