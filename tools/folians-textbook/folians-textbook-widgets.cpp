/*
 * Lists the widgets of one layout as JSON. Attachments in the body's text come first, in the order
 * the storage enumerates them, and the floating drawables follow page by page. Each candidate
 * passes through one classifier that goes by the object's dynamic type, looking inside anchored
 * wrappers and drawable frames; what it does not recognise is left out.
 */
#include "folians-textbook-widgets.h"

#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/slideshows/HXWShowdeckInfo.h"
#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"
#include "app/textbook/widgets/review/HXWReviewChoice.h"
#include "app/textbook/widgets/review/HXWReviewInfo.h"
#include "app/textbook/widgets/review/HXWReviewQuestion.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <filesystem>

namespace {

// A null type means "not a widget", and the caller drops the entry. Items and bundle stay null for
// kinds that have neither. The bundle is a plain pointer that this struct does not own.
struct Kind {
    const char* type = nullptr;
    OBValue items;
    OBURL* bundle = nullptr;
};

// The widget the info was read from; an expanded-only frame by the widget it opens.
Kind kindOf(OBObject* info) {
    // An EPUB book's widgets are anchored in its text.
    if (auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(info)) return kindOf(anchored->widgetInfo());
    // Viewports and 3D scenes can sit on the stage of the same frame class, so the stage is looked
    // at before the entry is called a frame.
    if (auto* frame = dynamic_cast<HXWDrawablesWidgetInfo*>(info)) {
        if (dynamic_cast<HXWViewportInfo*>(frame->stageDrawable())) return {"viewport", OBValue(), nullptr};
        if (auto* scene = dynamic_cast<HXWSceneInfo*>(frame->stageDrawable())) return {"3D", OBValue(), scene->sourceURL().get()};
        // A frame that exists to open something else takes the type of what it opens. If that is
        // no known widget, it falls through and stays a plain frame.
        if (frame->isExpandedOnly() && frame->expandedStageDrawable()) {
            Kind inner = kindOf(frame->expandedStageDrawable());
            if (inner.type) return inner;
        }
        return {"frame", OBValue(), nullptr};
    }
    if (auto* gallery = dynamic_cast<HXWGalleryInfo*>(info)) return {"gallery", OBValue(int64_t(gallery->itemCount())), nullptr};
    // The first callout is the home view and is not counted: four callouts print 3. The test for
    // zero keeps an image without callouts from printing -1.
    if (auto* image = dynamic_cast<HXWInteractiveImageWidgetInfo*>(info))
        return {"interactive-image", OBValue(int64_t(image->calloutCount() ? image->calloutCount() - 1 : 0)), nullptr};
    if (auto* review = dynamic_cast<HXWReviewInfo*>(info)) {
        // Answers are summed over the questions: two questions with three and four choices print
        // 7.
        int64_t answers = 0;
        for (const Ref<HXWReviewQuestion>& question : review->questions()) answers += int64_t(question->choices().size());
        return {"review", OBValue(answers), nullptr};
    }
    if (auto* web = dynamic_cast<HXWWebInfo*>(info)) return {"html", OBValue(), web->sourceURL()};
    if (auto* deck = dynamic_cast<HXWShowdeckInfo*>(info))
        return {"showdeck", OBValue(), deck->showInfo() ? deck->showInfo()->sourceURL() : nullptr};
    if (dynamic_cast<HXWViewportInfo*>(info)) return {"viewport", OBValue(), nullptr};
    return {};
}

OBValue bundleJSON(OBURL* url, const std::string& folder) {
    if (!url) return OBValue();
    std::filesystem::path path(url->path());
    // A purely textual step that does not touch the disk: /b/pkg/OPS/w against /b/pkg gives OPS/w.
    // The result is empty when no relative form exists, for instance between an absolute and a
    // relative path, and then the whole path is printed.
    std::filesystem::path relative = path.lexically_relative(folder);
    return OBValue(relative.empty() ? path.string() : relative.string());
}

}  // namespace

OBValue foliansTextbookWidgetsJSON(HXModelContentNodeBody* body, const std::string& packageFolder) {
    OBArray widgets;
    if (!body) return OBValue(std::move(widgets));
    auto add = [&](const Ref<OBObject>& info) {
        const Kind kind = kindOf(info.get());
        if (!kind.type) return;
        auto* anchored = dynamic_cast<HXWAnchoredWidgetInfo*>(info.get());
        // For an anchored widget the class printed is that of the widget inside, matching the
        // type, which kindOf also took from inside.
        OBObject* widget = anchored && anchored->widgetInfo() ? static_cast<OBObject*>(anchored->widgetInfo()) : info.get();
        widgets.push_back(OBValue(OBDictionary{{"type", OBValue(kind.type)},
                                               {"class", OBValue(widget->obClass()->name())},
                                               {"items", kind.items},
                                               {"bundle", bundleJSON(kind.bundle, packageFolder)}}));
    };
    if (Ref<HXWPStorage> storage = body->bodyStorage())
        storage->enumerateAttachmentsInTextRange_usingBlock({0, storage->length()}, [&](RVWPAttachment* attachment, uint64_t) {
            if (auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment)) add(drawable->drawable());
        });
    // The pages are walked after the text, so a floating widget is listed behind those in the
    // text, wherever it stands on its page.
    for (const Ref<HXModelPageInfo>& page : body->pages())
        for (const Ref<OBObject>& floating : page->floatingDrawables()) add(floating);
    return OBValue(std::move(widgets));
}
