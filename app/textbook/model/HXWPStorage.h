#pragma once
// The textbook's text storage: the engine's storage with what a textbook needs
// on top. It keeps the ranges of the highlights on its text so the layout splits
// runs at their edges, filters each run's attributes (flow text size, colours
// that would not read on the theme), finds the words around a selection and a
// string again by its context, and counts words.

#include "app/textbook/model/HXWPAnnotationSource.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class HXModelContentNode;
class OBRegistry;

class HXWPStorage : public RVWPStorage {
public:
    // "initWithContext:…": font size unset (the reader's), theme applied.
    static Ref<HXWPStorage> makeWithContext_string_kind_stylesheet_paragraphStyle(RVPObjectContext* context,
                                                                                  std::string_view text,
                                                                                  RVWPStorageKind kind,
                                                                                  RVSStylesheet* stylesheet,
                                                                                  RVSStyle* paragraphStyle = nullptr);
    ~HXWPStorage() override;

    bool usesApplicationFontScaling() const noexcept { return _usesApplicationFontScaling; }
    void setUsesApplicationFontScaling(bool uses);  // sends willModify
    bool preventHighlighting() const noexcept { return _preventHighlighting; }
    void setPreventHighlighting(bool prevent) { _preventHighlighting = prevent; }
    uint64_t fontSize() const noexcept { return _fontSize; }
    void setFontSize(uint64_t step) { _fontSize = step; }
    bool applyTheme() const noexcept { return _applyTheme; }
    void setApplyTheme(bool apply) { _applyTheme = apply; }

    uint64_t wordCountInRange(OBRange range);
    void contextualStringsForSelection_prefix_suffix(OBRange selection, std::string* prefix, std::string* suffix);
    OBRange closestMatchForString_leftContext_rightContext_startCharIndex(const std::string& string,
                                                                          const std::string* left,
                                                                          const std::string* right, uint64_t start);
    bool rangeContainsAttachment(OBRange range);
    bool supportsSections() const { return false; }
    OBRange rangeOfInterest() const { return {0, length()}; }

    // Annotations.
    void updateAnnotationSourceWithContentNode(HXModelContentNode* node);
    Ref<OBObject> annotationSource() const;
    void setAnnotationSource(OBObject* source);
    void annotationsChangedInRange(OBRange range);
    std::vector<OBRange> annotationRanges() const;

    static void obRegister(OBRegistry&);

protected:
    // For a kind of textbook storage of its own (a table of contents'), set up as the factory does.
    HXWPStorage(RVPObjectContext* context, RVWPStorageKind kind, Ref<RVSStylesheet> stylesheet)
        : RVWPStorage(context, kind, std::move(stylesheet)) {}

private:
    std::string impl_layoutClass() { return "HXWPLayout"; }
    std::string impl_repClass() { return "HXWPRep"; }
    double impl_filteredGlyphlineAttributesFontScale(OBRange* range, OBObject* filterDelegate);
    OBDictionary impl_createFilteredGlyphlineAttributes(const OBDictionary& attributes, OBRange* range,
                                                        OBObject* filterDelegate);
    bool filters(OBRange* range, OBObject* filterDelegate) const;
    bool scalesFonts(OBObject* filterDelegate) const;
    double applicationFontScale(OBObject* filterDelegate) const;
    void splitRunAtHighlights(OBRange* range);
    Ref<GFColor> readableColor(const Ref<GFColor>& color);
    void reloadAnnotationRanges();
    OBRange closestMatch(const std::u16string& string, uint64_t start);

    bool _usesApplicationFontScaling = false;
    bool _preventHighlighting = false;
    Ref<OBObject> _annotationSource;
    HXWPAnnotationSource* _annotationSourceView = nullptr;
    std::vector<OBRange> _annotationRanges;
    std::once_flag _annotationSourceOnce;
    bool _applyTheme = true;
    uint64_t _fontSize = OBNotFound;
    mutable std::recursive_mutex _lock;  // the range list, its count and the source
};

// The range without white space at either end; white space only becomes empty at its start.
OBRange HXRangeByTrimmingWhitespace(RVWPStorage* storage, OBRange range);
