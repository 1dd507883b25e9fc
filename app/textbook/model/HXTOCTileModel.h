/*
 * Declares the tile's state and its access rules: readers return references into the tile, while
 * setters take their value by copy or move and hand it to store. The tile holds its entries,
 * images and node strongly but its model weakly, since the model owns the tiles.
 */
#pragma once
// One chapter's tile in the table of contents: the texts and images of its
// front and back, thumbnails, the node of its chapter-browser page, and its
// sections as entries for the portrait and the landscape layouts.

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <vector>

// Only declared here, because HXTOCModel.h includes this header and including it back would make a
// circle.
class HXTOCModel;

class HXTOCTileModel : public RVPObject {
public:
    // "initWithTOCModel:": in the model's context.
    static Ref<HXTOCTileModel> makeWithTOCModel(HXTOCModel* model);

    Ref<HXTOCModel> tocModel() const;
    void setTocModel(HXTOCModel* model);  // not retained
    // The reference is to the tile's own list, so copy it if the old entries are needed after a
    // set. Changing an entry in the list does not announce a change of the tile, since the entry's
    // setters only assign.
    const std::vector<Ref<HXTOCTileModelEntry>>& landscapeEntries() const noexcept { return _landscapeEntries; }
    void setLandscapeEntries(std::vector<Ref<HXTOCTileModelEntry>> entries);
    const std::vector<Ref<HXTOCTileModelEntry>>& portraitEntries() const noexcept { return _portraitEntries; }
    void setPortraitEntries(std::vector<Ref<HXTOCTileModelEntry>> entries);
    const std::string& frontOrdinalText() const noexcept { return _frontOrdinalText; }
    void setFrontOrdinalText(std::string text);
    const std::string& frontTitleText() const noexcept { return _frontTitleText; }
    void setFrontTitleText(std::string text);
    const std::string& backOrdinalText() const noexcept { return _backOrdinalText; }
    void setBackOrdinalText(std::string text);
    const std::string& backTitleText() const noexcept { return _backTitleText; }
    void setBackTitleText(std::string text);
    const Ref<RVPData>& frontImage() const noexcept { return _frontImage; }
    void setFrontImage(Ref<RVPData> image);
    const Ref<RVPData>& backImage() const noexcept { return _backImage; }
    void setBackImage(Ref<RVPData> image);
    const Ref<RVPData>& tocThumb() const noexcept { return _tocThumb; }
    void setTocThumb(Ref<RVPData> image);
    const Ref<RVPData>& notesThumb() const noexcept { return _notesThumb; }
    void setNotesThumb(Ref<RVPData> image);
    const Ref<HXModelContentNode>& browserPageNode() const noexcept { return _browserPageNode; }
    void setBrowserPageNode(Ref<HXModelContentNode> node);
    // Thumbnails can only be added; the class has no call to replace or remove them.
    void addTinyThumb(Ref<RVPData> thumb);
    void addLargerThumb(Ref<RVPData> thumb);
    const std::vector<Ref<RVPData>>& tinyThumbs() const noexcept { return _tinyThumbs; }
    const std::vector<Ref<RVPData>>& largerThumbs() const noexcept { return _largerThumbs; }

    // From the first portrait entry: none, and page 0, without entries.
    Ref<HXModelLink> firstModelLink() const;
    uint64_t pageIndex() const;
    std::optional<std::string> displayPageNumberForPageIndex(uint64_t pageIndex) const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    explicit HXTOCTileModel(HXTOCModel* model);
    // T is deduced from both arguments, so the value must have exactly the field's type. No
    // comparison is made: setting an equal value also counts as a modification.
    template <class T>
    void store(T& field, T value) {
        // Comes before the assignment, while the field still has its old value.
        willModify();
        field = std::move(value);
    }

    // The model's list holds strong references to its tiles; a strong one back would form a cycle
    // that keeps both alive.
    Weak<HXTOCModel> _tocModel;
    std::vector<Ref<HXTOCTileModelEntry>> _landscapeEntries;
    // The source of firstModelLink, pageIndex and the printed numbers, in ascending order of first
    // page.
    std::vector<Ref<HXTOCTileModelEntry>> _portraitEntries;
    std::string _frontOrdinalText, _frontTitleText;
    Ref<RVPData> _frontImage;
    std::string _backOrdinalText, _backTitleText;
    Ref<RVPData> _backImage;
    Ref<RVPData> _tocThumb, _notesThumb;
    Ref<HXModelContentNode> _browserPageNode;
    std::vector<Ref<RVPData>> _tinyThumbs, _largerThumbs;
};
