#pragma once
// The equation key of a ux-render canvas info.

#include "platform/core/OBObject.h"

#include <string>

class OBValue;
class RVDInfo;
class RVDInfoGeometry;
class RVPObjectContext;

// {"equation": {"mathml": source, "image": file}, "frame"}: an equation drawn as its picture (a PNG or JPEG
// file relative to the tree's folder, a regular file only; none: nothing drawn) and read from its MathML
// source for the screen reader. A source that is not MathML (TeX) is kept, with no equation read from it.
bool isEquationInfo(const OBValue& d);
bool readEquationInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfoGeometry> geometry,
                      Ref<RVDInfo>& out);
