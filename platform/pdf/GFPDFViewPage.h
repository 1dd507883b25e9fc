#pragma once
// A page as the reader shows it: its bounds and rotation, its text with the
// bounds of every character, and drawing with its annotations into a drawing
// context, fitted into a rectangle. Text is read on first use and dropped
// when the document purges the page.
#include "platform/core/OBObject.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRange.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/pdf/GFPDFPage.h"

#include <cstdint>
#include <string>
#include <vector>

class GFContext;
class GFImage;
class GFPDFAnnotation;
class GFPDFDocument;
class GFPDFSelection;
class GFPDFViewDocument;
class OBError;
class OBRegistry;

// How much a selection made at a point takes, numbered as the platform numbers them.
enum class GFPDFSelectionGranularity : int64_t { Character = 0, Line = 2 };
// Options of a selection made at a point: exact takes only what lies under the point, never the nearest.
enum GFPDFSelectionAtPointOptions : int64_t { GFPDFSelectionAtPointNearest = 0, GFPDFSelectionAtPointExact = 1 };

class GFPDFViewPage : public OBObject {
public:
    // Annotations past this many on one page are not read.
    static constexpr int64_t maximumAnnotations = 10000;
    // Text past this many characters on one page is not read: no real page holds it.
    static constexpr size_t maximumCharacters = 1 << 20;
    // The drawing layer's image limits: pixels along a side, and in all.
    static constexpr GFFloat maximumPixelSide = 32767;
    static constexpr GFFloat maximumPixelCount = GFFloat(uint64_t(1) << 28);

    static Ref<GFPDFViewPage> make(const Ref<GFPDFViewDocument>& document, Ref<GFPDFPage> page);

    Ref<GFPDFViewDocument> document() const;
    const Ref<GFPDFPage>& pdfPage() const noexcept { return _page; }
    int64_t index() const noexcept { return _page->index(); }

    // The box (with the low level's fall-backs) cut to the media box: what is shown.
    GFRect boundsForBox(GFPDFBox box) const;
    int64_t rotation() const { return _page->rotation(); }

    // Characters are counted in UTF-16 code units; lines end with "\n". A page whose text cannot be read
    // (damaged, or past the layer's bounds: too many characters, too much content or work) has none.
    std::string string();
    // Why the page has no text: null when it was read.
    const Ref<OBError>& textError();
    uint64_t numberOfCharacters();
    // In page space; the null rectangle for a line break or an index past the end.
    GFRect characterBoundsAtIndex(uint64_t index);
    // The line number of a character (-1 past the end).
    int64_t lineAtIndex(uint64_t index);
    Ref<GFPDFSelection> selectionForRange(OBRange range);
    // Null when the range is empty or outside the text.
    Ref<GFPDFSelection> selectionFromPoint_toPoint(GFPoint from, GFPoint to);
    // The whole text of the page; null when it has none.
    Ref<GFPDFSelection> selectionForEntirePage();
    // The character or line (without its break) at a point of page space: with the exact option only
    // one whose bounds hold the point, else the nearest; null when there is none.
    Ref<GFPDFSelection> selectionAtPoint(GFPoint point, GFPDFSelectionGranularity granularity, int64_t options);
    // The character under a point of page space, or OBNotFound.
    uint64_t characterIndexAtPoint(GFPoint point);
    // Units folded to one case, as find compares them (simple folding, unit by unit).
    static std::u16string foldedForSearch(std::u16string text);
    // The UTF-16 units of the text, case-folded, for searching.
    const std::u16string& foldedText();
    const std::u16string& text();

    // Page space into the rectangle: the box turned by the rotation (to a right
    // angle), fitted with its aspect kept, centred.
    GFAffineTransform transformForBox_inRect(GFPDFBox box, GFRect rect) const;
    // The page on white, with its annotations, into the rectangle of the context's user space.
    bool drawWithBox_inRect_toContext(GFPDFBox box, GFRect rect, GFContext* context, Ref<OBError>* error = nullptr);
    // The whole turned box at the scale (pixels per point): past the image limits is an error.
    Ref<GFImage> imageForBox_scale(GFPDFBox box, GFFloat scale, Ref<OBError>* error = nullptr);

    // The file's annotations (read on first use; popups that only show their parent's note are left
    // out), then those added here, in order.
    std::vector<Ref<GFPDFAnnotation>> annotations();
    void addAnnotation(const Ref<GFPDFAnnotation>& annotation);
    void removeAnnotation(const GFPDFAnnotation* annotation);
    // The topmost annotation whose bounds hold the point of page space.
    Ref<GFPDFAnnotation> annotationAtPoint(GFPoint point);
    // The page drawn into the size, as a mask: dark paints, white holds back.
    Ref<GFImage> maskImageOfSize(GFSize size);

    // Drops the text read so far (the document's purge).
    void purge();
    bool hasLoadedText() const noexcept { return _loaded; }

    static void obRegister(OBRegistry&);

private:
    struct Unit {
        char16_t unit;
        GFRect bounds;
        int32_t line;
    };
    GFPDFViewPage(const Ref<GFPDFViewDocument>& document, Ref<GFPDFPage> page);
    void loadText();
    void loadFileAnnotations();
    void holdSelectionOf(const GFPDFAnnotation* annotation, bool held);
    Ref<GFPDFAnnotation> fileAnnotation(const GFPDFObject& dict);

    Weak<GFPDFViewDocument> _document;
    Ref<GFPDFDocument> _pdf;
    Ref<GFPDFPage> _page;
    bool _loaded = false;
    Ref<OBError> _textError;
    std::vector<Unit> _units;
    std::u16string _text;
    std::u16string _folded;
    bool _annotationsLoaded = false;
    std::vector<Ref<GFPDFAnnotation>> _annotations;
};
