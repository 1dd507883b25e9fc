#pragma once
// Test support: review questions made in code as the importer makes them, and
// a book whose user-data store lives on a temporary device root, opened and
// closed through a real document root.

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <optional>
#include <string>
#include <vector>

// A text storage whose first paragraph has a style setting the font name and size it is given.
inline Ref<RVWPStorage> hxwReviewTestText(RVPObjectContext* context, std::string_view text,
                                          std::optional<std::string> fontName = std::nullopt,
                                          std::optional<double> fontSize = std::nullopt) {
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    if (fontName) map->setObject_forProperty(*fontName, 16);
    if (fontSize) map->setFloatValue_forProperty(*fontSize, 17);
    Ref<RVWPParagraphStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "", map.get(), false);
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context, text, RVWPStorageKindBody, sheet.get(),
                                                                                      style.get());
}

// A question of the type whose choices have the weights, in order; text choices unless told.
inline Ref<HXWReviewQuestion> hxwReviewTestQuestion(RVPObjectContext* context, HXWReviewQuestionType type,
                                                    const std::vector<double>& fractions, bool text = true) {
    Ref<HXWReviewQuestion> question =
        HXWReviewQuestion::makeWithContext_type_text_numberOfChoices_titleAccessibilityDescription_imageAccessibilityDescription(
            context, type, text, fractions.size(), "Question", "Picture");
    question->setPrompt(hxwReviewTestText(context, "Which?", std::string("Georgia"), 18.0));
    for (size_t i = 0; i < fractions.size(); ++i) {
        Ref<HXWReviewChoice> choice = HXWReviewChoice::make();
        choice->setFraction(fractions[i]);
        choice->setContent(hxwReviewTestText(context, "Answer " + std::to_string(i), std::string("Georgia"), 14.0));
        choice->setContentType(HXWReviewContentTypeStorage);
        if (type == HXWReviewQuestionTypeImageWithTargets) {
            // Targets along the picture's top, each placard shown above its target.
            choice->setPlacardPlacement(HXWReviewPlacementTop);
            choice->setTargetRegion(RVDBezierPath::bezierPathWithOvalInRect({{30.0 + 100.0 * double(i), 50}, {20, 20}}));
        }
        question->addChoice(choice);
    }
    return question;
}

// A review widget of the questions, given its identifiers.
inline Ref<HXWReviewInfo> hxwReviewTestInfo(RVPObjectContext* context, const std::vector<Ref<HXWReviewQuestion>>& questions,
                                            const std::string& uniqueID = "w1", const std::string& guid = "G") {
    Ref<HXWReviewInfo> info = HXWReviewInfo::makeWithContext_geometry_style_stageGeometry(context, nullptr, nullptr, nullptr);
    for (const Ref<HXWReviewQuestion>& question : questions) info->addQuestion(question);
    info->updateWithUniqueID_contentNodeGUID(uniqueID, guid);
    return info;
}

namespace hxwreviewtest {

// The book's asset as the description asks it.
class TReviewAsset : public OBObject {
public:
    std::string identifier;
    std::string assetID() const { return identifier; }
};

// The plug-in's folders, which sit above the model: each book's context folder under the documents folder.
class TReviewContextFolders : public OBObject {
public:
    static std::string folderFor(OBObject* asset) {
        auto* a = dynamic_cast<TReviewAsset*>(asset);
        if (!a || a->identifier.empty()) return {};
        return OBFileManager::defaultManager()->pathForDirectory(OBDocumentDirectory) + "/" + a->identifier;
    }
    static void ensure(OBObject* asset) {
        const std::string folder = folderFor(asset);
        if (!folder.empty()) OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    }
};

inline void registerDoubles() {
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TReviewAsset, OBObject>("TReviewAsset").exposed("assetID", &TReviewAsset::assetID);
        r.def<TReviewContextFolders, OBObject>("HXApplicationDelegate")
            .classMethod("contextDirectoryForAsset:", &TReviewContextFolders::folderFor)
            .classMethod("ensureContextDirectoryExists:", &TReviewContextFolders::ensure);
        return true;
    }();
    (void)once;
}

}  // namespace hxwreviewtest

// One book on its own device root: open() gives a loaded document root with its user-data store,
// close() ends it as the reader does.
class HXWReviewTestBook {
public:
    explicit HXWReviewTestBook(std::string assetID = "BOOK-R") : _assetID(std::move(assetID)) { hxwreviewtest::registerDoubles(); }

    Ref<HXDocumentRoot> open() {
        auto asset = adopt(new hxwreviewtest::TReviewAsset());
        asset->identifier = _assetID;
        Ref<HXBookDescription> description = HXBookDescription::makeWithAsset_summary(asset, {});
        _storePath = description->userDataPath();
        _context = RVPObjectContext::make();
        Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(_context.get());
        root->setBookDescription(description);
        root->documentDidLoad();
        return root;
    }
    static void close(HXDocumentRoot* root) { root->willClose(); }
    const std::string& storePath() const noexcept { return _storePath; }

private:
    OBTemporaryDeviceRoot _deviceRoot;
    std::string _assetID;
    std::string _storePath;
    Ref<RVPObjectContext> _context;
};
