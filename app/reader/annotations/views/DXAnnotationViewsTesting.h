#pragma once
// Test support for the annotation views: a temporary annotation store and
// highlights on it, with the toolkit on the manual clock.

#include "app/reader/annotations/views/DXHighlight.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXTesting.h"

#include <string>
#include <vector>

class DXAnnotationViewsTest : public UXToolkitTest {
protected:
    void SetUp() override {
        Ref<OBError> error;
        provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/annotations.sqlite", &error);
        ASSERT_TRUE(provider) << (error ? error->description() : "");
        context = provider->newManagedObjectContext();
    }
    // A highlight annotation of the style, modified at the time (seconds since the reference date).
    Ref<DXAnnotation> annotation(int32_t style, bool underline = false, double modified = 0) {
        Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID("book-1");
        a->setAnnotationType(DXAnnotationTypeHighlight);
        a->setAnnotationStyle(style);
        a->setAnnotationIsUnderline(underline);
        if (modified) a->setValue_forKey(OBDate::withTimeIntervalSinceReferenceDate(modified), "annotationModificationDate");
        return a;
    }
    static Ref<DXHighlight> highlight(Ref<DXAnnotation> a, const std::vector<GFRect>& rects, int32_t direction = 0) {
        std::vector<Ref<DXHighlightLine>> lines;
        for (const GFRect& r : rects) {
            Ref<DXHighlightLine> line = DXHighlightLine::make();
            line->setCurrentLineRect(r);
            line->setFullLineRect(r);
            line->setUnderlineDirection(direction);
            lines.push_back(line);
        }
        return DXHighlight::make(std::move(a), std::move(lines));
    }
    bool save() { return provider->saveManagedObjectContext(context.get()); }

    Ref<DXAnnotationProvider> provider;
    Ref<OBManagedObjectContext> context;
};
