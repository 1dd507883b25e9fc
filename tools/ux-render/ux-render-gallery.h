#pragma once
// The gallery keys of a ux-render canvas info (a textbook canvas's):
//   {"frame": [x, y, w, h], "gallery": {"items": [item, ...], "stage": [x, y, w, h], "thumbnails": true|false,
//    "caption": text}}
// a gallery widget of the frame's size, its stage at "stage" inside it (the widget's whole frame unless given),
// with a thumbnail strip when "thumbnails" is true and "caption" as the adornment's shared caption. Each item is
// {"image": "#RRGGBB" or a file, "thumbnail": "#RRGGBB" or a file, "caption": text, "crop": [x, y, w, h]}: a
// colour is a picture of that colour as large as the stage; a file is read relative to the tree's folder. The
// crop is in the picture's pixels (the whole picture unless given); its numbers may be "nan", "inf" or "-inf" to
// draw what a hostile crop gives. At most 1,000 items.

#include "platform/core/OBObject.h"

#include "platform/draw/geometry/GFGeometry.h"

#include <string>

class OBValue;
class RVDInfo;
class RVPData;
class RVPObjectContext;

bool isGalleryInfo(const OBValue& d);
// False, with a line on standard error, when the keys cannot be read.
bool readGalleryInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out);
// A picture key: "#RRGGBB" a picture of that colour of the size (within 4,096 a side), else a file read relative
// to the folder (64 MiB at most). False, with a line on standard error, when it cannot be had.
bool readPictureValue(const OBValue& v, GFSize size, const std::string& folder, RVPObjectContext* context, Ref<RVPData>& out);
