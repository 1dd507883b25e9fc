#pragma once
// One page of a PDF file at the object level: its dictionary, its boxes and
// its rotation.
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFObject.h"

#include <cstdint>

class GFPDFDocument;
class GFPDFObject;
class OBRegistry;

// The boxes of a page, numbered as the platform numbers them.
enum class GFPDFBox : int32_t {
    Media = 0,
    Crop = 1,
    Bleed = 2,
    Trim = 3,
    Art = 4,
};

class GFPDFPage : public OBObject {
public:
    // Coordinates past this are not a page of any real book (200 inches is the format's own limit).
    static constexpr GFFloat maximumCoordinate = 14400 * 100;

    static Ref<GFPDFPage> make(Ref<GFPDFDocument> document, int64_t index, Ref<GFPDFObject> dictionary);

    const Ref<GFPDFDocument>& document() const noexcept { return _document; }
    int64_t index() const noexcept { return _index; }
    const Ref<GFPDFObject>& dictionary() const noexcept { return _dictionary; }

    // The box as the file gives it (inherited through the page tree). A box that
    // is missing, not finite, empty or absurd falls back: crop, bleed, trim and
    // art to the crop box and then the media box; the media box to none (null).
    GFRect boxRect(GFPDFBox box) const;
    // The "Rotate" entry reduced to 0…359.
    int64_t rotation() const;

    // Four numbers of a file as a rectangle with its corners in order; null unless all are finite and
    // within maximumCoordinate.
    static GFRect rectFromArray(const GFPDFObject* array);

    static void obRegister(OBRegistry&);

private:
    GFPDFPage(Ref<GFPDFDocument> document, int64_t index, Ref<GFPDFObject> dictionary)
        : _document(std::move(document)), _index(index), _dictionary(std::move(dictionary)) {}
    GFRect ownBox(const char* key) const;

    Ref<GFPDFDocument> _document;
    int64_t _index;
    Ref<GFPDFObject> _dictionary;
};

// The box with width and height swapped when the page is turned by 90 or 270 degrees; origin unchanged.
GFRect PDFPageGetBoxRectWithRotation(const GFPDFPage* page, GFPDFBox box);
