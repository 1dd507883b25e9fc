/*
 * Makes, draws and archives the annotations of a page. An annotation starts either in the app,
 * through the make functions, or from a file, through makeFromFile and then setFileFields, and
 * only the first sort is drawn here. It holds its page weakly and keeps the page index beside it,
 * which is what an archive stores. Restoring takes two steps: initWithCoder reads the plain fields
 * without knowing a document, then annotationFromArchiveText finds the page and rebuilds the
 * selection in the document it is given.
 */
#include "GFPDFAnnotation.h"

#include "GFPDFSelection.h"
#include "GFPDFViewDocument.h"
#include "GFPDFViewPage.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"

OB_REGISTERS(GFPDFAnnotation);

namespace {

Ref<GFColor> defaultHighlightColor() { return GFColor::makeRGB(1, 0.85, 0.2, 1); }

}  // namespace

Ref<GFPDFAnnotation> GFPDFAnnotation::makeHighlight(Ref<GFPDFSelection> selection, Ref<GFColor> color) {
    if (!selection) return nullptr;
    auto a = make();
    a->_type = GFPDFAnnotationType::Highlight;
    // Bounds cover the part of the selection on its own page(), the page the annotation is
    // attached to below.
    a->_bounds = selection->boundsForPage(selection->page().get());
    a->_color = color ? std::move(color) : defaultHighlightColor();
    a->_selection = std::move(selection);
    a->attachToPage(a->_selection->page().get());
    return a;
}

Ref<GFPDFAnnotation> GFPDFAnnotation::makeLinkToPage(GFRect bounds, int64_t pageIndex) {
    auto a = make();
    a->_type = GFPDFAnnotationType::Link;
    a->_bounds = bounds;
    a->_destination = pageIndex;
    return a;
}

Ref<GFPDFAnnotation> GFPDFAnnotation::makeLinkToURL(GFRect bounds, std::string url) {
    // A destination of -1 stands for no page, so the link has only its URL.
    auto a = makeLinkToPage(bounds, -1);
    a->_url = std::move(url);
    return a;
}

Ref<GFPDFAnnotation> GFPDFAnnotation::makePopup(GFRect bounds, std::string noteText) {
    auto a = make();
    a->_type = GFPDFAnnotationType::Popup;
    a->_bounds = bounds;
    a->_noteText = std::move(noteText);
    return a;
}

Ref<GFPDFAnnotation> GFPDFAnnotation::makeFromFile(GFPDFAnnotationType type, GFRect bounds) {
    auto a = make();
    a->_type = type;
    a->_bounds = bounds;
    // This flag makes drawInContext return early; without it the annotation would be painted a
    // second time over the page's own drawing.
    a->_fromFile = true;
    return a;
}

void GFPDFAnnotation::setFileFields(std::string url, int64_t destination, std::string noteText, Ref<GFColor> color,
                                    Ref<GFPDFSelection> selection) {
    // Overwrites all five fields, so an empty or null argument clears what was there. Type, bounds
    // and page are left alone.
    _url = std::move(url);
    _destination = destination;
    _noteText = std::move(noteText);
    _color = std::move(color);
    _selection = std::move(selection);
}

void GFPDFAnnotation::attachToPage(GFPDFViewPage* page) {
    _page = page;
    // The index is a copy, so it still answers after the weakly held page has gone and page()
    // returns null.
    _pageIndex = page ? page->index() : -1;
}

Ref<GFPDFViewPage> GFPDFAnnotation::page() const { return _page.lock(); }

std::string GFPDFAnnotation::selectionString() const { return _selection ? _selection->string() : std::string(); }

void GFPDFAnnotation::drawInContext(GFContext* context) const {
    if (!context || _fromFile) return;
    // The saved state keeps the blend mode and fill colour from reaching whatever is drawn next. A
    // link matches neither branch and paints nothing.
    context->saveGState();
    if (_type == GFPDFAnnotationType::Highlight && _selection) {
        // A marker: the colour multiplies the page, so the words stay readable.
        context->setBlendMode(GFBlendMode::Multiply);
        // makeHighlight always sets a colour, but setColor(nullptr) or an archive without a usable
        // one leaves it null.
        context->setFillColor(_color ? _color : defaultHighlightColor());
        // Fills one rectangle per line of the selection and not _bounds, which would also cover
        // the gaps around shorter lines.
        context->fillRects(_selection->selectionsByLine());
    } else if (_type == GFPDFAnnotationType::Popup && !GFRectIsNull(_bounds)) {
        context->setFillColor(_color ? _color : GFColor::makeRGB(1, 0.9, 0.3, 1));
        context->fillRect(_bounds);
    }
    context->restoreGState();
}

// Optional values are left out when null or empty, and initWithCoder treats a missing key the same
// way. Neither _fromFile nor the app's object is written, so a restored annotation counts as one
// made here.
void GFPDFAnnotation::encodeWithCoder(OBCoder* coder) {
    coder->encodeInt64_forKey(int64_t(_type), "type");
    coder->encodeInt64_forKey(_pageIndex, "page");
    if (!GFRectIsNull(_bounds)) {
        coder->encodeDouble_forKey(_bounds.origin.x, "x");
        coder->encodeDouble_forKey(_bounds.origin.y, "y");
        coder->encodeDouble_forKey(_bounds.size.width, "width");
        coder->encodeDouble_forKey(_bounds.size.height, "height");
    }
    // The selection goes in as its own archive text, since it can only be rebuilt against a
    // document.
    if (_selection) coder->encodeObject_forKey(_selection->archiveText(), "selection");
    if (_color) {
        OBArray components;
        for (GFFloat c : _color->components()) components.push_back(OBValue(c));
        coder->encodeObject_forKey(OBValue(std::move(components)), "color");
    }
    if (!_url.empty()) coder->encodeObject_forKey(_url, "url");
    coder->encodeInt64_forKey(_destination, "destination");
    if (!_noteText.empty()) coder->encodeObject_forKey(_noteText, "note");
}

bool GFPDFAnnotation::initWithCoder(OBCoder* coder) {
    int64_t type = coder->decodeInt64ForKey("type");
    // Keeps the enum within its three kinds; description() indexes an array by it. A new kind
    // needs this limit raised as well.
    if (type < 0 || type > 2) return false;
    _type = GFPDFAnnotationType(type);
    _pageIndex = coder->decodeInt64ForKey("page");
    // The four numbers are written together or not at all, so "x" speaks for all of them. Without
    // it the bounds stay GFRectNull.
    if (coder->containsValueForKey("x"))
        _bounds = GFRectMake(coder->decodeDoubleForKey("x"), coder->decodeDoubleForKey("y"),
                             coder->decodeDoubleForKey("width"), coder->decodeDoubleForKey("height"));
    // Only kept as text here, because the coder has no document to look the selection up in.
    _selectionArchive = coder->decodeObjectOfClasses_forKey({"OBString"}, "selection").stringValue();
    OBValue color = coder->decodeObjectOfClasses_forKey({"OBArray", "OBNumber"}, "color");
    if (color.isArray()) {
        std::vector<GFFloat> components;
        for (const auto& c : color.array()) components.push_back(c.doubleValue());
        // The count tells the colour model: four components such as 1, 0.85, 0.2, 1 are RGB with
        // alpha, two are gray with alpha. Any other count leaves the annotation without a colour.
        if (components.size() == 4) _color = GFColor::makeRGB(components[0], components[1], components[2], components[3]);
        else if (components.size() == 2) _color = GFColor::makeGray(components[0], components[1]);
    }
    _url = coder->decodeObjectOfClasses_forKey({"OBString"}, "url").stringValue();
    _destination = coder->decodeInt64ForKey("destination");
    _noteText = coder->decodeObjectOfClasses_forKey({"OBString"}, "note").stringValue();
    // A decoding error in any field above rejects the whole annotation.
    return !coder->error();
}

std::string GFPDFAnnotation::archiveText() const {
    // The archiver wants a non-const object; encodeWithCoder only reads the fields. A failed
    // archive gives an empty string.
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(
        OBValue(const_cast<GFPDFAnnotation*>(this)), true, nullptr);
    return data ? data->base64EncodedString() : std::string();
}

Ref<GFPDFAnnotation> GFPDFAnnotation::annotationFromArchiveText(GFPDFViewDocument* document, std::string_view text) {
    if (!document) return nullptr;
    auto data = OBData::fromBase64EncodedString(text);
    if (!data) return nullptr;
    auto a = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<GFPDFAnnotation>(*data, nullptr);
    if (!a) return nullptr;
    // The index comes from the archive and may not fit this document; without a page there is
    // nothing to attach to, and the result is null.
    auto page = document->pageAtIndex(a->_pageIndex);
    if (!page) return nullptr;
    a->attachToPage(page.get());
    if (!a->_selectionArchive.empty()) {
        a->_selection = GFPDFSelection::selectionFromArchiveText(document, a->_selectionArchive);
        // A highlight whose text is gone is no highlight.
        if (!a->_selection || a->_selection->page() != page) return nullptr;
    }
    // Catches a highlight archived with no selection text at all, which the block above skips.
    if (a->_type == GFPDFAnnotationType::Highlight && !a->_selection) return nullptr;
    return a;
}

std::string GFPDFAnnotation::description() const {
    // The order must follow GFPDFAnnotationType's values, which serve as the index.
    static const char* const names[] = {"highlight", "link", "popup"};
    return std::string("<GFPDFAnnotation ") + names[int(_type)] + " page " + std::to_string(_pageIndex) + ">";
}

// Registers the coding methods and the read-only accessors by name; the setters are not among
// them.
void GFPDFAnnotation::obRegister(OBRegistry& r) {
    r.def<GFPDFAnnotation, OBObject>("GFPDFAnnotation")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &GFPDFAnnotation::encodeWithCoder)
        .exposed("initWithCoder:", &GFPDFAnnotation::initWithCoder)
        .classMethod("supportsSecureCoding", &GFPDFAnnotation::supportsSecureCoding)
        .exposed("url", &GFPDFAnnotation::url)
        .exposed("noteText", &GFPDFAnnotation::noteText)
        .exposed("destinationPageIndex", &GFPDFAnnotation::destinationPageIndex)
        .exposed("selectionString", &GFPDFAnnotation::selectionString)
        .exposed("archiveText", &GFPDFAnnotation::archiveText);
}
