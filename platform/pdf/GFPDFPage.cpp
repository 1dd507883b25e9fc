/*
 * Reads a page's boxes and rotation from its dictionary on each call and caches neither. boxRect
 * tries one key after another through ownBox, which relies on rectFromArray to read the numbers,
 * and GFRectNull means "no usable box" at each of these levels.
 */
#include "GFPDFPage.h"

#include "GFPDFDocument.h"
#include "GFPDFObject.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(GFPDFPage);

Ref<GFPDFPage> GFPDFPage::make(Ref<GFPDFDocument> document, int64_t index, Ref<GFPDFObject> dictionary) {
    return adopt(new GFPDFPage(std::move(document), index, std::move(dictionary)));
}

GFRect GFPDFPage::rectFromArray(const GFPDFObject* array) {
    if (!array || array->count() != 4) return GFRectNull;
    GFFloat v[4];
    for (int i = 0; i < 4; ++i) {
        auto n = array->objectAtIndex(i);
        if (!n || !n->isNumber()) return GFRectNull;
        v[i] = n->numberValue();
        // The finite test is needed beside the limit, because a NaN compares false with it and
        // would pass.
        if (!std::isfinite(v[i]) || std::fabs(v[i]) > maximumCoordinate) return GFRectNull;
    }
    // Corners may come in any order.
    GFFloat x0 = std::min(v[0], v[2]), x1 = std::max(v[0], v[2]);
    GFFloat y0 = std::min(v[1], v[3]), y1 = std::max(v[1], v[3]);
    // An array of 612, 792, 0, 0 becomes origin 0, 0 and size 612 x 792.
    return GFRectMake(x0, y0, x1 - x0, y1 - y0);
}

GFRect GFPDFPage::ownBox(const char* key) const {
    // The temporary Ref lives until the end of this statement, so the raw pointer stays valid
    // during the call.
    GFRect r = rectFromArray(_dictionary->inheritableObjectForKey(key).get());
    return !GFRectIsNull(r) && r.size.width > 0 && r.size.height > 0 ? r : GFRectNull;
}

GFRect GFPDFPage::boxRect(GFPDFBox box) const {
    static const char* const keys[] = {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"};
    int k = int(box);
    if (k < 0 || k > 4) return GFRectNull;
    // Ends after at most three tries: Trim goes to Crop, then to Media, where a failure returns
    // null.
    for (;;) {
        GFRect r = ownBox(keys[k]);
        if (!GFRectIsNull(r)) return r;
        if (k == int(GFPDFBox::Media)) return GFRectNull;
        k = k == int(GFPDFBox::Crop) ? int(GFPDFBox::Media) : int(GFPDFBox::Crop);
    }
}

int64_t GFPDFPage::rotation() const {
    auto rotate = _dictionary->inheritableObjectForKey("Rotate");
    int64_t r = rotate ? rotate->integerValue() % 360 : 0;
    // The remainder keeps the sign of the dividend, so -90 stays -90 above and becomes 270 here,
    // while 450 is already 90.
    return r < 0 ? r + 360 : r;
}

GFRect PDFPageGetBoxRectWithRotation(const GFPDFPage* page, GFPDFBox box) {
    if (!page) return GFRectNull;
    GFRect r = page->boxRect(box);
    int64_t rotation = page->rotation();
    if (!GFRectIsNull(r) && (rotation == 90 || rotation == 270)) std::swap(r.size.width, r.size.height);
    return r;
}

void GFPDFPage::obRegister(OBRegistry& r) {
    r.def<GFPDFPage, OBObject>("GFPDFPage")
        .exposed("index", &GFPDFPage::index)
        .exposed("rotation", &GFPDFPage::rotation);
}
