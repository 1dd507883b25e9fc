/*
 * Builds a load step as a closure: it reads the entry's data, makes a stylesheet and one paragraph
 * style in the context of the operation's content node, puts the text into a body storage that
 * uses both, and appends that body to the load result under a flow presentation type.
 */
#include "HXPlainTextReadingStep.h"

#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

HXModelContentLoadOperation::ReadingStep HXPlainTextReadingStep(std::string fontFamily, double fontSize) {
    // The font values are captured by copy, since the step runs after this function has returned.
    return [fontFamily, fontSize](HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm,
                                  HXContentLoadResult& result) {
        std::optional<OBData> data = operation->readEntryData();
        if (!data) return false;
        RVPObjectContext* context = operation->contentNode()->context();
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
        Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Body", nullptr, false);
        // An empty family leaves property 16 unset on the style, while the size is set whatever
        // its value.
        if (!fontFamily.empty()) style->setValue_forProperty(OBValue(fontFamily), 16);
        style->setValue_forProperty(OBValue(fontSize), 17);
        Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context);
        body->setStylesheet(sheet);
        Ref<HXWPStorage> storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
            context, data->toString(), RVWPStorageKindBody, sheet.get(), style.get());
        body->setBodyStorage(storage);
        body->setNodeUniqueID_forInfo("body", storage);
        result.bodies.emplace_back(HXPresentationType::flowPresentationTypeInContext(context), body);
        return true;
    };
}
