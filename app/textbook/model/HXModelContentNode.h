#pragma once
// A leaf of the tree: one content document of the package. It keeps its page
// counts per presentation; its text, pages and drawables come with its body.

#include "app/textbook/model/HXModelNode.h"

class HXModelContentNode : public HXModelNode {
public:
    // "initWithTitle:includeInTOC:context:"
    static Ref<HXModelContentNode> makeWithTitle_includeInTOC_context(std::string title, bool includeInTOC,
                                                                      RVPObjectContext* context);

    std::string orivanePubRelativePath() const override { return _entryPath; }
    void setOrivanePubRelativePath(std::string path);  // sends willModify

    uint64_t pageCountForPresentationType(HXPresentationType* type) override { return storedPageCount(type); }
    Ref<HXModelContentNode> contentNodeForRelativePageIndex_forPresentationType(uint64_t index,
                                                                               HXPresentationType* type) override;
    // Pages come with the body; until then none.
    Ref<OBObject> pageAtRelativeIndex_forPresentationType(uint64_t, HXPresentationType*) override { return {}; }
    std::string pageNumberStringForAbsolutePageIndex_presentationType(uint64_t absolute,
                                                                     HXPresentationType* type) override;

    static void obRegister(OBRegistry&);

protected:
    HXModelContentNode(std::string title, bool includeInTOC, RVPObjectContext* context)
        : HXModelNode(std::move(title), includeInTOC, context) {}

private:
    std::string _entryPath;
};
