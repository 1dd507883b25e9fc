#pragma once
// The slide-show effect key of a ux-render view:
//   "showdeckEffect": {"effect": identifier, "type": "buildIn" | "buildOut" | "transition", "duration": seconds,
//                      "direction": n, "percent": 0…1, "seed": n,
//                      "from": image, "to": image                               (a transition)
//                      "object": image, "objectFrame": [x, y, w, h], "background": image   (a build)}
// a show of the view's size over it, holding the images as a newer-format show does (pages of one slide), and one
// frame of the effect the newer player's registry finds for the identifier and type, drawn by the real renderer
// on GL at that percent of the duration on the clock: at 1 the renderer has ended and the show holds its final
// picture. "seed" starts the engine's random numbers over, so particles are the same every run. Images are PNG
// or JPEG files, relative to the tree's, regular files only.
// Answers false, with a line on standard error, for keys it cannot use or an effect it cannot find; true when the
// view has no such key.

#include <string>

class OBValue;
class UXView;

bool applyShowdeckEffectKeys(UXView* view, const OBValue& d, const std::string& folder);
