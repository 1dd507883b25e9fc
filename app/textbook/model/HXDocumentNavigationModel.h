#pragma once
// The reading-order view of one open textbook: its navigation units in order,
// nodes by GUID, drawable ID, body storage ID, page index and page location,
// page index conversions, and the titles, snippets and page-number strings of
// the navigation screens. Made once the document has loaded; fixed afterwards,
// so it takes no lock.

#include "app/textbook/model/HXNavigationUnit.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class HXDocumentRoot;
class HXModelLink;
class OBRegistry;

// Ordering of a signed difference: -1, 0 or 1.
int64_t HXComparisonResultFromDifference(int64_t difference);

class HXDocumentNavigationModel : public OBObject {
public:
    // "initWithDocumentRoot:navigationUnitsNodes:": one unit per list when given; else one per
    // child of the root node that has content nodes with bodies.
    static Ref<HXDocumentNavigationModel> makeWithDocumentRoot_navigationUnitsNodes(
        HXDocumentRoot* root, const std::optional<std::vector<std::vector<Ref<HXModelContentNode>>>>& unitNodes);

    Ref<HXDocumentRoot> documentRoot() const;
    const std::vector<Ref<HXNavigationUnit>>& navigationUnits() const noexcept { return _navigationUnits; }
    const std::map<std::string, Ref<HXModelNode>>& contentNodeGUIDToContentNodeDictionary() const noexcept {
        return _nodesByGUID;
    }

    Ref<HXModelLink> linkForContentNode_fragment(HXModelContentNode* node, const std::string* fragment) const;
    Ref<HXModelLink> linkForNavigationUnitIndex(uint64_t index) const;
    Ref<HXNavigationUnit> navigationUnitContainingContentNode(const HXModelContentNode* node) const;
    std::string majorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(uint64_t index, HXDocumentRoot* root,
                                                                                       HXPresentationType* type) const;
    std::string minorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(uint64_t index, HXDocumentRoot* root,
                                                                                       HXPresentationType* type) const;
    std::string pageNumberStringForAbsolutePageIndex_forPresentationType(uint64_t index, HXPresentationType* type) const;
    Ref<HXNavigationUnit> firstNavigationUnit() const;
    Ref<HXNavigationUnit> navigationUnitPrecedingNavigationUnit(const HXNavigationUnit* unit) const;
    Ref<HXNavigationUnit> navigationUnitFollowingNavigationUnit(const HXNavigationUnit* unit) const;
    // None for a unit not in the model; the empty string past the table of contents' tiles.
    std::optional<std::string> sectionIdentifierForNavigationUnit(const HXNavigationUnit* unit) const;
    std::string titleStringForNavigationUnit(const HXNavigationUnit* unit) const;
    std::string chapterAndNumberStringForNavigationUnit(const HXNavigationUnit* unit) const;
    std::string parentTitleForNavigationUnit(const HXNavigationUnit* unit) const;
    uint64_t pageCount() const;
    std::vector<Ref<HXModelContentNode>> contentNodes() const;
    Ref<HXModelContentNode> contentNodeForAbsolutePageIndex(uint64_t index) const;
    Ref<HXModelNode> contentNodeForGUID(const std::string& guid) const;
    Ref<HXModelContentNode> contentNodeForInfoID(const std::string& infoID) const;
    Ref<HXModelNode> contentNodeForBodyStorageID(const std::string& storageID) const;
    // A location with a storage ID is found by it alone; one without, by its physical page index.
    Ref<HXModelContentNode> contentNodeForPageLocation(OBObject* location) const;
    uint64_t absolutePageIndexForNavigationUnitRelativePageIndex_inNavigationUnit_forPresentationType(
        uint64_t relative, const HXNavigationUnit* unit, HXPresentationType* type) const;
    uint64_t absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
        uint64_t relative, HXModelContentNode* node, HXPresentationType* type) const;
    uint64_t navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(uint64_t absolute,
                                                                                     HXPresentationType* type) const;
    uint64_t navigationUnitRelativePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
        uint64_t relative, HXModelContentNode* node, HXPresentationType* type) const;

    // The lesson and chapter a page belongs to (its content node, and that node's parent).
    Ref<HXModelContentNode> p_lessonNodeForContentNode(HXModelContentNode* node) const { return Ref<HXModelContentNode>(node); }
    Ref<HXModelNode> p_chapterNodeForContentNode(HXModelContentNode* node) const;

    static void obRegister(OBRegistry&);

private:
    explicit HXDocumentNavigationModel(HXDocumentRoot* root);
    Ref<HXModelNode> rootNode() const;
    std::pair<std::string, std::string> snippets(uint64_t index, HXDocumentRoot* root, HXPresentationType* type) const;
    int64_t positionOf(const HXNavigationUnit* unit) const;
    // The absolute index within the unit; not found before its first page or without a unit.
    uint64_t unitRelative(uint64_t absolute, const HXNavigationUnit* unit, HXPresentationType* type) const;

    Weak<HXDocumentRoot> _documentRoot;
    std::vector<Ref<HXNavigationUnit>> _navigationUnits;
    std::map<std::string, Ref<HXModelNode>> _nodesByGUID;
    // Each content node's first unit, for the lookups of every page turn.
    std::unordered_map<const HXModelContentNode*, size_t> _unitOfNode;
};
