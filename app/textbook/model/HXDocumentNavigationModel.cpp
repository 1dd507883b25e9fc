/*
 * Builds an ordered list of navigation units from the document's node tree, or from lists the
 * caller supplies, and answers lookups against it. The maker also fills a GUID table from the
 * whole tree and a table from content node to unit position, and the queries here only read them.
 * Page questions go to the root node, which finds the content node holding a page; the node table
 * then leads to its unit, and the unit's first page turns absolute indexes into unit-relative
 * ones. Titles pair a unit with the table-of-contents tile at the same position. Failed lookups
 * give null, an empty value or OBNotFound.
 */
#include "HXDocumentNavigationModel.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>

OB_REGISTERS(HXDocumentNavigationModel);

// The caller does the subtraction, so the two values must be close enough for it not to overflow
// int64_t.
int64_t HXComparisonResultFromDifference(int64_t difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

// The root is held weakly: the model does not keep the document alive, so each method that needs
// the root must lock it and cope with null.
HXDocumentNavigationModel::HXDocumentNavigationModel(HXDocumentRoot* root) : _documentRoot(root) {}

Ref<HXDocumentNavigationModel> HXDocumentNavigationModel::makeWithDocumentRoot_navigationUnitsNodes(
    HXDocumentRoot* root, const std::optional<std::vector<std::vector<Ref<HXModelContentNode>>>>& unitNodes) {
    // Wrapped before anything else is done, because the steps below already call methods on the
    // model and fill its private members.
    auto model = adopt(new HXDocumentNavigationModel(root));
    RVPObjectContext* context = root ? root->context() : nullptr;
    Ref<HXModelNode> top = model->rootNode();
    if (unitNodes) {
        // Supplied lists are taken as they come, without regard to chapters, so one unit can hold
        // nodes from several parents.
        for (const auto& nodes : *unitNodes)
            model->_navigationUnits.push_back(HXNavigationUnit::makeWithContext_contentNodes(context, nodes));
    } else if (top && top->isContainer()) {
        // The isContainer() test above is what makes this cast valid. Children that yield no unit
        // are skipped, so a unit's position can be lower than its chapter's index under the root.
        for (const auto& child : static_cast<HXModelContainerNode*>(top.get())->children())
            if (auto unit = HXNavigationUnit::navigationUnitWithContext_andModelNode(context, child.get()))
                model->_navigationUnits.push_back(std::move(unit));
    }
    // The tree is asked, not the units, so the table can also hold containers and nodes that
    // belong to no unit.
    if (top) top->addMappingFromGUIDToNodeToDictionary(model->_nodesByGUID);
    // try_emplace keeps the first entry, so a node listed in units 0 and 2 stays mapped to 0.
    // Positions are stored, so reordering or removing units later would make this table wrong.
    for (size_t i = 0; i < model->_navigationUnits.size(); ++i)
        for (const auto& node : model->_navigationUnits[i]->nodes()) model->_unitOfNode.try_emplace(node.get(), i);
    return model;
}

// Null once the document has been released.
Ref<HXDocumentRoot> HXDocumentNavigationModel::documentRoot() const { return _documentRoot.lock(); }

Ref<HXModelNode> HXDocumentNavigationModel::rootNode() const {
    Ref<HXDocumentRoot> root = documentRoot();
    return root ? root->rootNode() : nullptr;
}

Ref<HXModelLink> HXDocumentNavigationModel::linkForContentNode_fragment(HXModelContentNode* node,
                                                                        const std::string* fragment) const {
    // The fragment is a pointer so that null can mean a link without one.
    return node ? node->modelLinkWithFragment(fragment) : nullptr;
}

Ref<HXModelLink> HXDocumentNavigationModel::linkForNavigationUnitIndex(uint64_t index) const {
    // The bounds test must come first, since the second test already indexes the vector. An index
    // equal to the unit count gives null.
    if (index >= _navigationUnits.size() || _navigationUnits[index]->nodes().empty()) return {};
    return _navigationUnits[index]->nodes().front()->modelLinkWithFragment(nullptr);
}

// A hash lookup by node address, so an equal-looking node from another document is not found.
Ref<HXNavigationUnit> HXDocumentNavigationModel::navigationUnitContainingContentNode(const HXModelContentNode* node) const {
    auto it = _unitOfNode.find(node);
    return it == _unitOfNode.end() ? nullptr : _navigationUnits[it->second];
}

Ref<HXModelNode> HXDocumentNavigationModel::p_chapterNodeForContentNode(HXModelContentNode* node) const {
    return node ? Ref<HXModelNode>(node->parent()) : nullptr;
}

// Computes both strings in one pass, so that the major and minor text of a page come from the same
// choice. It reads the root passed in, not the model's own, and gives two empty strings when no
// node holds the page.
std::pair<std::string, std::string> HXDocumentNavigationModel::snippets(uint64_t index, HXDocumentRoot* root,
                                                                        HXPresentationType* type) const {
    Ref<HXModelNode> top = root ? root->rootNode() : nullptr;
    Ref<HXModelContentNode> lesson = top ? top->contentNodeForRelativePageIndex_forPresentationType(index, type) : nullptr;
    if (!lesson) return {};
    // A major snippet set on the node decides both halves: the minor one is then returned even if
    // empty, with no mixing in of generated text.
    if (std::string major = lesson->majorSnippet(); !major.empty()) return {major, lesson->minorSnippet()};
    // The first content node of a chapter stands for the chapter; the ones after it are its lessons.
    Ref<HXModelNode> chapter = p_chapterNodeForContentNode(lesson.get());
    const HXModelContainerNode* lessonParent = lesson->parent();
    // The chapter number comes from the chapter's place among its siblings; a chapter without a
    // parent counts as the first.
    const HXModelContainerNode* chapterParent = chapter ? chapter->parent() : nullptr;
    const uint64_t l = lessonParent ? lessonParent->indexOfNode(lesson.get()) : 0;
    const uint64_t c = chapterParent ? chapterParent->indexOfNode(chapter.get()) : 0;
    using ul = unsigned long;
    // Only the chapter index is raised by one. The lesson index already starts at 1 for the second
    // node, because node 0 is the chapter itself: l = 1 and c = 2 give "Lesson 3.1". The casts
    // match %lu, as uint64_t need not be unsigned long.
    if (l != 0 && l != OBNotFound)
        return {obStringWithFormat(HXLocalizedString("Lesson %lu.%lu"), ul(c + 1), ul(l)), lesson->title()};
    // Reached for the chapter's first node, and also for a node with no parent or one its parent
    // does not list.
    return {obStringWithFormat(HXLocalizedString("Chapter %lu"), ul(c + 1)), chapter ? chapter->title() : std::string()};
}

std::string HXDocumentNavigationModel::majorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(
    uint64_t index, HXDocumentRoot* root, HXPresentationType* type) const {
    return snippets(index, root, type).first;
}

std::string HXDocumentNavigationModel::minorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(
    uint64_t index, HXDocumentRoot* root, HXPresentationType* type) const {
    return snippets(index, root, type).second;
}

std::string HXDocumentNavigationModel::pageNumberStringForAbsolutePageIndex_forPresentationType(
    uint64_t index, HXPresentationType* type) const {
    // The root node spans the whole book, so an index relative to it is the absolute index.
    Ref<HXModelNode> top = rootNode();
    Ref<HXModelContentNode> node =
        index == OBNotFound || !top ? nullptr : top->contentNodeForRelativePageIndex_forPresentationType(index, type);
    // The dash covers a missing index, a released document and a page that no node holds.
    if (!node) return HXLocalizedString("-");
    return node->pageNumberStringForAbsolutePageIndex_presentationType(index, type);
}

Ref<HXNavigationUnit> HXDocumentNavigationModel::firstNavigationUnit() const {
    return _navigationUnits.empty() ? nullptr : _navigationUnits.front();
}

// Compares addresses in a linear search. The result is signed so that -1 can stand for a unit that
// is not in the model.
int64_t HXDocumentNavigationModel::positionOf(const HXNavigationUnit* unit) const {
    auto it = std::find_if(_navigationUnits.begin(), _navigationUnits.end(), [&](const auto& u) { return u.get() == unit; });
    return it == _navigationUnits.end() ? -1 : int64_t(it - _navigationUnits.begin());
}

Ref<HXNavigationUnit> HXDocumentNavigationModel::navigationUnitPrecedingNavigationUnit(const HXNavigationUnit* unit) const {
    const int64_t p = positionOf(unit);
    // One test rules out both the first unit (0) and an unknown one (-1).
    return p > 0 ? _navigationUnits[size_t(p - 1)] : nullptr;
}

Ref<HXNavigationUnit> HXDocumentNavigationModel::navigationUnitFollowingNavigationUnit(const HXNavigationUnit* unit) const {
    const int64_t p = positionOf(unit);
    // p >= 0 has to be checked first: for -1, size_t(p) + 1 wraps to 0, which would pass the size
    // test and return the first unit.
    return p >= 0 && size_t(p) + 1 < _navigationUnits.size() ? _navigationUnits[size_t(p + 1)] : nullptr;
}

std::optional<std::string> HXDocumentNavigationModel::sectionIdentifierForNavigationUnit(const HXNavigationUnit* unit) const {
    if (!unit) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigationModel sectionIdentifierForNavigationUnit:]", "invalid nil value for '%s'",
                           "navUnit");
        return {};
    }
    // The position found here also selects the tile, so the tiles must be in the same order as the
    // units.
    const int64_t p = positionOf(unit);
    if (p < 0) return {};
    Ref<HXDocumentRoot> root = documentRoot();
    Ref<HXTOCModel> toc = root ? root->tocModel() : nullptr;
    // An empty string is still a value, unlike the empty optional, and callers go on to format it.
    // It is also the answer when the document or its table of contents is gone.
    if (!toc || uint64_t(p) >= toc->tiles().size()) return std::string();
    const Ref<HXTOCTileModel>& tile = toc->tiles()[size_t(p)];
    if (!tile || tile->portraitEntries().empty() || !tile->portraitEntries().front()) return {};
    // An entry the book gave no identifier has none: its chapter title stands alone ("Cells", not "Chapter : Cells").
    const std::string& identifier = tile->portraitEntries().front()->sectionIdentifier();
    if (identifier.empty()) return {};
    return identifier;
}

std::string HXDocumentNavigationModel::chapterAndNumberStringForNavigationUnit(const HXNavigationUnit* unit) const {
    auto identifier = sectionIdentifierForNavigationUnit(unit);
    // Tests whether there is an identifier, not whether it has text: "" gives "Chapter " with
    // nothing after the space, while none gives an empty string.
    return identifier ? obStringWithFormat(HXLocalizedString("Chapter %@"), *identifier) : std::string();
}

std::string HXDocumentNavigationModel::parentTitleForNavigationUnit(const HXNavigationUnit* unit) const {
    if (!unit || unit->nodes().empty()) {
        RVU_ASSERT_FAILURE("-[HXDocumentNavigationModel parentTitleForNavigationUnit:]",
                           "can't get parent name from empty navigation unit");
        return {};
    }
    // The first node speaks for the unit, even when later nodes have other parents.
    const HXModelContainerNode* parent = unit->nodes().front()->parent();
    return parent ? parent->title() : std::string();
}

std::string HXDocumentNavigationModel::titleStringForNavigationUnit(const HXNavigationUnit* unit) const {
    // A null unit trips the assertions of both helpers and ends as an empty title.
    const std::string chapter = chapterAndNumberStringForNavigationUnit(unit);
    const std::string parent = parentTitleForNavigationUnit(unit);
    return chapter.empty() ? parent : obStringWithFormat("%@: %@", chapter, parent);
}

uint64_t HXDocumentNavigationModel::pageCount() const {
    Ref<HXModelNode> top = rootNode();
    Ref<HXDocumentRoot> root = documentRoot();
    // OBNotFound rather than 0, so that a released document is not mistaken for a book without
    // pages.
    if (!top || !root) return OBNotFound;
    return top->pageCountForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(root->context()).get());
}

std::vector<Ref<HXModelContentNode>> HXDocumentNavigationModel::contentNodes() const {
    std::vector<Ref<HXModelContentNode>> all;
    // Follows unit order, which for supplied lists may differ from book order; a node in two units
    // appears twice.
    for (const auto& unit : _navigationUnits) all.insert(all.end(), unit->nodes().begin(), unit->nodes().end());
    return all;
}

Ref<HXModelContentNode> HXDocumentNavigationModel::contentNodeForAbsolutePageIndex(uint64_t index) const {
    Ref<HXModelNode> top = rootNode();
    Ref<HXDocumentRoot> root = documentRoot();
    // Takes no presentation type: the index is read against the paginated layout of the document's
    // context.
    if (index == OBNotFound || !top || !root) return {};
    return top->contentNodeForRelativePageIndex_forPresentationType(
        index, HXPresentationType::paginatedPresentationTypeInContext(root->context()).get());
}

// Returns the general node type because a GUID may name a container.
Ref<HXModelNode> HXDocumentNavigationModel::contentNodeForGUID(const std::string& guid) const {
    auto it = _nodesByGUID.find(guid);
    return it == _nodesByGUID.end() ? nullptr : it->second;
}

// Asks the nodes one by one in unit order and stops at the first that knows the ID. Nodes outside
// the units are not searched.
Ref<HXModelContentNode> HXDocumentNavigationModel::contentNodeForInfoID(const std::string& infoID) const {
    for (const auto& unit : _navigationUnits)
        for (const auto& node : unit->nodes())
            if (node->infoForNodeUniqueID(infoID)) return node;
    return {};
}

Ref<HXModelNode> HXDocumentNavigationModel::contentNodeForBodyStorageID(const std::string& storageID) const {
    // The table is tried before the slower walk over the nodes, so a GUID match wins and may be a
    // container.
    if (Ref<HXModelNode> node = contentNodeForGUID(storageID)) return node;
    for (const auto& unit : _navigationUnits)
        for (const auto& node : unit->nodes())
            if (node->hasBodyStorageUID(storageID)) return node;
    return {};
}

Ref<HXModelContentNode> HXDocumentNavigationModel::contentNodeForPageLocation(OBObject* location) const {
    static const OBSel uidSel = obSel("storageUID"), pageSel = obSel("absolutePhysicalPageIndex");
    // The location can be of any class, so each selector is checked before it is sent. An empty
    // storage ID counts as having none.
    const std::string uid = location && obRespondsToSelector(location, uidSel) ? obSend<std::string>(location, uidSel) : "";
    if (!uid.empty()) {
        // A storage ID that matches nothing goes straight to the assertion, even if the location
        // also has a page index.
        if (auto node = contentNodeForInfoID(uid)) return node;
    } else if (location && obRespondsToSelector(location, pageSel)) {
        if (auto node = contentNodeForAbsolutePageIndex(obSend<uint64_t>(location, pageSel))) return node;
    }
    RVU_ASSERT_FAILURE("-[HXDocumentNavigationModel contentNodeForPageLocation:]", "Failed to find node for %@", location);
    return {};
}

uint64_t HXDocumentNavigationModel::absolutePageIndexForNavigationUnitRelativePageIndex_inNavigationUnit_forPresentationType(
    uint64_t relative, const HXNavigationUnit* unit, HXPresentationType* type) const {
    return unit ? unit->absolutePageIndexForRelativePageIndex_forPresentationType(relative, type) : OBNotFound;
}

uint64_t HXDocumentNavigationModel::absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
    uint64_t relative, HXModelContentNode* node, HXPresentationType* type) const {
    return node ? node->absolutePageIndexForRelativePageIndex_forPresentationType(relative, type) : OBNotFound;
}

uint64_t HXDocumentNavigationModel::unitRelative(uint64_t absolute, const HXNavigationUnit* unit,
                                                 HXPresentationType* type) const {
    if (absolute == OBNotFound || !unit) return OBNotFound;
    // Page 0 of the unit gives its absolute start, which is then subtracted: with a start of 30,
    // page 45 becomes 15.
    const uint64_t start = unit->absolutePageIndexForRelativePageIndex_forPresentationType(0, type);
    // Both tests guard the unsigned subtraction, which would wrap to a huge index for a page
    // before the start.
    return start == OBNotFound || absolute < start ? OBNotFound : absolute - start;
}

uint64_t HXDocumentNavigationModel::navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(
    uint64_t absolute, HXPresentationType* type) const {
    Ref<HXModelNode> top = rootNode();
    // Goes from page to node to unit; a page whose node is in no unit passes null on and comes
    // back as OBNotFound.
    Ref<HXModelContentNode> node =
        absolute == OBNotFound || !top ? nullptr : top->contentNodeForRelativePageIndex_forPresentationType(absolute, type);
    return unitRelative(absolute, node ? navigationUnitContainingContentNode(node.get()).get() : nullptr, type);
}

uint64_t HXDocumentNavigationModel::navigationUnitRelativePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
    uint64_t relative, HXModelContentNode* node, HXPresentationType* type) const {
    if (!node) return OBNotFound;
    // Goes through the absolute index, the common scale between a node's own pages and its unit's.
    const uint64_t absolute = node->absolutePageIndexForRelativePageIndex_forPresentationType(relative, type);
    return unitRelative(absolute, navigationUnitContainingContentNode(node).get(), type);
}

// The strings are the selectors callers send, with one colon for each argument, so they must stay
// in step with the method signatures. No factory is supplied: the private constructor needs a
// root, and instances come from the static maker.
void HXDocumentNavigationModel::obRegister(OBRegistry& r) {
    r.def<HXDocumentNavigationModel, OBObject>("HXDocumentNavigationModel")
        .exposed("documentRoot", &HXDocumentNavigationModel::documentRoot)
        .exposed("navigationUnits", &HXDocumentNavigationModel::navigationUnits)
        .exposed("pageNumberStringForAbsolutePageIndex:forPresentationType:",
                 &HXDocumentNavigationModel::pageNumberStringForAbsolutePageIndex_forPresentationType)
        .exposed("majorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:",
                 &HXDocumentNavigationModel::majorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType)
        .exposed("minorSnippetForAbsolutePageIndex:withDocumentRoot:forPresentationType:",
                 &HXDocumentNavigationModel::minorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType)
        .exposed("p_lessonNodeForContentNode:", &HXDocumentNavigationModel::p_lessonNodeForContentNode)
        .exposed("p_chapterNodeForContentNode:", &HXDocumentNavigationModel::p_chapterNodeForContentNode)
        .exposed("navigationUnitContainingContentNode:", &HXDocumentNavigationModel::navigationUnitContainingContentNode)
        .exposed("chapterAndNumberStringForNavigationUnit:",
                 &HXDocumentNavigationModel::chapterAndNumberStringForNavigationUnit)
        .exposed("titleStringForNavigationUnit:", &HXDocumentNavigationModel::titleStringForNavigationUnit)
        .exposed("firstNavigationUnit", &HXDocumentNavigationModel::firstNavigationUnit)
        .exposed("pageCount", &HXDocumentNavigationModel::pageCount)
        .exposed("contentNodeForGUID:", &HXDocumentNavigationModel::contentNodeForGUID)
        .exposed("contentNodeForAbsolutePageIndex:", &HXDocumentNavigationModel::contentNodeForAbsolutePageIndex)
        .factory(nullptr);
}
