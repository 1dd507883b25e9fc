#pragma once
// One note's passage as the notes table shows it: a copy of the note's range of the book's text storage (or,
// for a note without a place, its own text), set in the system font family at 15 points and drawn through the
// textbook's imager as one picture at the layer's width, at most so many lines, the last one truncated. Made
// and drawn on the renderer's worker under the document's read access; shown on the main thread.

#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXLayer.h"

#include <string>
#include <vector>

class HXCachedAnnotation;
class HXTemporaryObjectContext;
class OBRegistry;
class RVPObjectContext;
class RVWPStorage;

class HXNotesAnnotationLayer : public UXLayer {
public:
    static constexpr double kFontSize = 15;
    // The largest passage copied: passages come from sync.
    static constexpr uint64_t kMaxPassageLength = 16384;

    // "initWithAnnotation:maxLines:showHighlight:" without the highlight, which the notes table never shows.
    static Ref<HXNotesAnnotationLayer> makeWithAnnotation_maxLines(HXCachedAnnotation* annotation, uint64_t maxLines);

    HXCachedAnnotation* annotation() const noexcept { return _annotation.get(); }
    uint64_t maxLines() const noexcept { return _maxLines; }
    RVWPStorage* storage() const noexcept { return _storage.get(); }
    // A copy of the range, kept inside the storage, in a temporary context of the storage's.
    void setStorage_range(RVWPStorage* storage, OBRange range);
    // The text as plain text in the context; set in the family of the 12-point system font.
    void setText_context(const std::string& text, RVPObjectContext* context);

    // Without a storage the size given; else the picture's for that width.
    GFSize sizeThatFits(GFSize size);
    // "i_updateStorageImageWithSize:"
    void updateStorageImageWithSize(GFSize size);
    // The lines drawn, and their union in this layer (null without lines).
    size_t numberOfLines() const noexcept { return _lines.size(); }
    GFRect textFrame() const;
    UXLayer* imageLayer() const noexcept { return _imageLayer.get(); }
    GFSize imageSize() const noexcept { return _imageSize; }

    static void obRegister(OBRegistry&);

protected:
    HXNotesAnnotationLayer() = default;
    void impl_layoutSublayers();

private:
    void showStorage(Ref<RVWPStorage> storage);

    Ref<HXCachedAnnotation> _annotation;
    uint64_t _maxLines = 0;
    Ref<HXTemporaryObjectContext> _context;
    Ref<RVWPStorage> _storage;
    Ref<UXLayer> _imageLayer;
    GFSize _imageSize{};
    bool _storageImageValid = false;
    std::vector<RVWPLineFragment> _lines;
};
