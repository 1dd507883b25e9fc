/*
 * Supplies fixtures in place of the real import code. One helper builds a tree of containers and
 * content nodes with small files behind them, and another fills a load result with one paginated
 * body and its anchor tables. The last part defines a small CFI parser and writer and registers it
 * under the class name HXCFIReader, so code that finds the reader by name gets this one. Tests
 * must call registerCFIReader before running such code. The UID "body" ties the anchors to the
 * storage, and their locations are tied to the length of the shared text.
 */
#pragma once
// For tests that stand in for the importer: its structure read (a book of chapters
// of lessons over a package folder, each lesson's entry written as a small file),
// its reading step (paged bodies with anchor tables) and its CFI reader.

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hxmodeltest {

// Each lesson gets its own entry name from its two indexes, so 2 chapters of 2 lessons write
// c0l0.xhtml, c0l1.xhtml, c1l0.xhtml and c1l1.xhtml. The tree is attached to the root last, when
// it is complete.
inline void buildChapters(HXDocumentRoot* root, const std::string& packagePath, int chapters, int lessons) {
    RVPObjectContext* context = root->context();
    auto top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context);
    for (int c = 0; c < chapters; ++c) {
        auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter", true, context);
        for (int l = 0; l < lessons; ++l) {
            const std::string entry = "c" + std::to_string(c) + "l" + std::to_string(l) + ".xhtml";
            OBFileManager::defaultManager()->createFileAtPath(packagePath + "/" + entry, OBData::fromString("text"));
            auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context);
            node->setOrivanePubURL(packagePath);
            node->setOrivanePubRelativePath(entry);
            chapter->addNode(node);
        }
        top->addNode(chapter);
    }
    root->setRootNode(top);
}

// The text every test node reads: three paginated pages of ten characters each.
inline const std::string kText = "Alpha one.Beta two..Gamma beta";

// The importer's reading step as these tests give it: a body storage "body" over the
// entry's text, pages of ten characters, and anchor tables for three elements.
inline bool readPagedBodies(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm,
                     HXContentLoadResult& result) {
    HXModelContentNode* node = operation->contentNode();
    RVPObjectContext* context = node->context();
    auto body = HXModelContentNodeBody::makeWithContext(context);
    auto storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, kText, RVWPStorageKindBody,
                                                                                      nullptr);
    body->setBodyStorage(storage);
    // The ID has to equal the UID given to the anchors below, or their storage could not be found
    // in this body.
    body->setNodeUniqueID_forInfo("body", storage);
    // The text has 30 characters, so the pages start at 0, 10 and 20 and end at 10, 20 and 30. The
    // min keeps the last page inside the text if its length stops being a multiple of ten.
    for (uint64_t start = 0; start < kText.size(); start += 10) {
        auto page = HXModelPageInfo::makeWithContext(context);
        page->setPageStartCharIndex(start);
        page->setPageEndCharIndex(std::min<uint64_t>(start + 10, kText.size()));
        body->addPageInfo(page);
    }
    // Anchors are made without a node and with zero length: each marks a point in the storage, not
    // a span.
    auto anchor = [](uint64_t location) {
        return OBValue(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(nullptr, "body", {location, 0}));
    };
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context), body);
    result.anchors.set(std::string(HXStorageAnchorsForAnchorIDKey), OBValue(OBDictionary{{"p2", anchor(10)}}));
    // The three elements begin exactly where the three pages begin, so each resolves to a
    // different page.
    result.anchors.set(std::string(HXStorageAnchorsForCfiFragKey),
                       OBValue(OBDictionary{{"4/2", anchor(0)}, {"4/4", anchor(10)}, {"4/6", anchor(20)}}));
    // These keys have one step more than the elements above and point inside a page: 12 is the
    // third character of the second page, 25 the sixth of the third.
    result.anchors.set(std::string(HXTextChildOffsetStorageAnchorsForCfiFragKey), OBValue(OBDictionary{{"4/6/1", anchor(25)}, {"4/4/1", anchor(12)}}));
    result.anchors.set(std::string(HXAnchorForCfiFragKey), OBValue(OBDictionary{{"4/4", OBValue("p2")}}));
    return true;
}

// The package importer's CFI reader: the forms written and an inner path parsed from
// "<step>[<id>]/<step>…:<offset>".
class TCFIInnerPath : public OBObject {
public:
    struct Step {
        int64_t number;
        std::string id;
    };
    static Ref<TCFIInnerPath> parse(const std::string& text) {
        auto path = adopt(new TCFIInnerPath());
        path->read(text);
        return path;
    }
    uint64_t componentCount() const { return steps.size(); }
    // Joins the step numbers alone, so "4/6[p2]/1:5" comes back as "4/6/1", the form used as a key
    // in the anchor tables.
    std::string pathStringNoIds() const {
        std::string out;
        for (const auto& s : steps) out += (out.empty() ? "" : "/") + std::to_string(s.number);
        return out;
    }
    // An index past the end gives 0 and leaves id untouched; a valid one also hands out the step's
    // id, empty if it had none. A null id is allowed.
    int64_t componentAtIndex_identifier(uint64_t index, std::string* id) const {
        if (index >= steps.size()) return 0;
        if (id) *id = steps[index].id;
        return steps[index].number;
    }
    uint64_t characterOffsetTerminatingStepIdentifier(std::string* id) const {
        if (id) *id = steps.empty() ? "" : steps.back().id;
        return offset;
    }
    // Swaps the first index steps for those of the fragment and keeps the tail and the offset.
    // With steps 4/6/1, fragment "4/2:0" and index 2, the result is 4/2/1. A fragment without a
    // colon, or with an offset other than 0, is refused and the path stays unchanged.
    bool updateWithCfiFrag_toIndex(std::string fragment, uint64_t index) {
        auto replacement = parse(fragment);
        if (fragment.find(':') == std::string::npos || replacement->offset != 0) return false;
        std::vector<Step> next = replacement->steps;
        // The clamp keeps the iterator in range when index exceeds the step count; then no old
        // step is kept.
        next.insert(next.end(), steps.begin() + long(std::min<uint64_t>(index, steps.size())), steps.end());
        steps = std::move(next);
        return true;
    }
    std::vector<Step> steps;
    uint64_t offset = 0;

private:
    // Splits off the offset at the first colon, then cuts the rest at slashes. "4/6[p2]:25" gives
    // steps 4 and 6, the second with id p2, and offset 25. Without a colon the offset stays 0.
    // Step numbers and the offset must be digits, since stoll and stoull throw otherwise.
    void read(const std::string& text) {
        const size_t colon = text.find(':');
        std::string path = text.substr(0, colon);
        if (colon != std::string::npos) offset = std::stoull(text.substr(colon + 1));
        for (size_t start = 0; start < path.size();) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            std::string step = path.substr(start, slash - start);
            const size_t bracket = step.find('[');
            steps.push_back({std::stoll(step.substr(0, bracket)),
                             bracket == std::string::npos ? "" : step.substr(bracket + 1, step.size() - bracket - 2)});
            start = slash + 1;
        }
    }
};
class TCFIReader : public OBObject {
public:
    Ref<TCFIInnerPath> start, end;
    Ref<OBObject> innerPathReader() const { return start; }
    Ref<OBObject> innerPathMaxRangeReader() const { return end; }
    // File "a.xhtml", base "6/4" and components "4/2" give "a.xhtml#epubcfi(/6/4!/4/2)".
    static std::string cfiWithFilename(std::string file, std::string base, std::string components) {
        return obStringWithFormat("%@#epubcfi(/%@!/%@)", file, base, components);
    }
    static std::string cfiRangeWithFilename(std::string file, std::string base, std::string one, std::string two) {
        // The "#" is left out along with an empty file name, so the result then starts at
        // "epubcfi".
        return obStringWithFormat("%@%@epubcfi(/%@!/%@,/%@)", file, file.empty() ? "" : "#", base, one, two);
    }
};

// Registers the CFI reader above as the importer's "HXCFIReader".
inline void registerCFIReader() {
    // The static's initializer runs once per process, so every test can call this without defining
    // the classes twice.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TCFIInnerPath, OBObject>("TCFIInnerPath")
            .exposed("componentCount", &TCFIInnerPath::componentCount)
            .exposed("pathStringNoIds", &TCFIInnerPath::pathStringNoIds)
            .exposed("componentAtIndex:identifier:", &TCFIInnerPath::componentAtIndex_identifier)
            .exposed("characterOffsetTerminatingStepIdentifier:", &TCFIInnerPath::characterOffsetTerminatingStepIdentifier)
            .exposed("updateWithCfiFrag:toIndex:", &TCFIInnerPath::updateWithCfiFrag_toIndex);
        r.def<TCFIReader, OBObject>("HXCFIReader")
            .exposed("innerPathReader", &TCFIReader::innerPathReader)
            .exposed("innerPathMaxRangeReader", &TCFIReader::innerPathMaxRangeReader)
            .classMethod("cfiWithFilename:base:innerComponents:", &TCFIReader::cfiWithFilename)
            .classMethod("cfiRangeWithFilename:base:innerComponents1:innerComponents2:", &TCFIReader::cfiRangeWithFilename);
        return true;
    }();
    (void)once;
}

}  // namespace hxmodeltest
