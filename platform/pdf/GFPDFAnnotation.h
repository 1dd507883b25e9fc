#pragma once
// An annotation of a page: a highlight over a selection with its colour, a
// link to a page or a URL, or a popup note. Those read from the file are drawn
// by the page itself; those made here are drawn over it. An annotation
// archives by key, and its archive text (the keyed archive in Base64)
// restores it against the same document.
#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>
#include <string_view>

class GFContext;
class GFPDFSelection;
class GFPDFViewDocument;
class GFPDFViewPage;
class OBRegistry;

enum class GFPDFAnnotationType : int64_t {
    Highlight = 0,
    Link = 1,
    Popup = 2,
};

class GFPDFAnnotation : public OBObject, public OBSecureCoding {
public:
    static Ref<GFPDFAnnotation> make() { return adopt(new GFPDFAnnotation()); }
    // A highlight of the selection's characters in the colour (yellow without one).
    static Ref<GFPDFAnnotation> makeHighlight(Ref<GFPDFSelection> selection, Ref<GFColor> color = nullptr);
    // A link over bounds of page space, to a 0-based page or to a URL.
    static Ref<GFPDFAnnotation> makeLinkToPage(GFRect bounds, int64_t pageIndex);
    static Ref<GFPDFAnnotation> makeLinkToURL(GFRect bounds, std::string url);
    static Ref<GFPDFAnnotation> makePopup(GFRect bounds, std::string noteText);

    GFPDFAnnotationType type() const noexcept { return _type; }
    GFRect bounds() const noexcept { return _bounds; }
    int64_t pageIndex() const noexcept { return _pageIndex; }
    Ref<GFPDFViewPage> page() const;
    const Ref<GFPDFSelection>& selection() const noexcept { return _selection; }
    std::string selectionString() const;
    const Ref<GFColor>& color() const noexcept { return _color; }
    void setColor(Ref<GFColor> color) { _color = std::move(color); }
    const std::string& url() const noexcept { return _url; }
    int64_t destinationPageIndex() const noexcept { return _destination; }
    const std::string& noteText() const noexcept { return _noteText; }
    void setNoteText(std::string text) { _noteText = std::move(text); }
    bool isFromFile() const noexcept { return _fromFile; }
    // The app's own object for this annotation (held strongly).
    const Ref<OBObject>& appObject() const noexcept { return _appObject; }
    void setAppObject(Ref<OBObject> object) { _appObject = std::move(object); }

    // Draws an annotation made here in page space (the context already maps page space).
    void drawInContext(GFContext* context) const;

    std::string archiveText() const;
    static Ref<GFPDFAnnotation> annotationFromArchiveText(GFPDFViewDocument* document, std::string_view text);
    // Reading a file's annotation: kind and fields from its dictionary (the view page calls this).
    static Ref<GFPDFAnnotation> makeFromFile(GFPDFAnnotationType type, GFRect bounds);
    void setFileFields(std::string url, int64_t destination, std::string noteText, Ref<GFColor> color,
                       Ref<GFPDFSelection> selection);
    // Where it sits; a page sets it when the annotation is added.
    void attachToPage(GFPDFViewPage* page);

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    GFPDFAnnotation() = default;

    GFPDFAnnotationType _type = GFPDFAnnotationType::Highlight;
    GFRect _bounds = GFRectNull;
    int64_t _pageIndex = -1;
    Weak<GFPDFViewPage> _page;
    Ref<GFPDFSelection> _selection;
    std::string _selectionArchive;  // kept from an archive until the annotation meets its document
    Ref<GFColor> _color;
    std::string _url;
    int64_t _destination = -1;
    std::string _noteText;
    bool _fromFile = false;
    Ref<OBObject> _appObject;
};
