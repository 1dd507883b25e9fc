#pragma once
// A review text as its part reads it: a question's prompt, or a text answer
// with its storage and geometry.

#include "app/import/widgets/PFXReviewWidgetAnswer2.h"

#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

class PFXReviewWidgetText2 : public PFXReviewWidgetAnswer2 {
public:
    static Ref<PFXReviewWidgetText2> make() { return adopt(new PFXReviewWidgetText2()); }
    ~PFXReviewWidgetText2() override;

    RVWPStorage* textStorage() const noexcept { return _textStorage.get(); }
    void setTextStorage(Ref<RVWPStorage> storage);
    RVDInfoGeometry* textGeometry() const noexcept { return _textGeometry.get(); }
    void setTextGeometry(Ref<RVDInfoGeometry> geometry) { _textGeometry = std::move(geometry); }
    bool isTitle() const noexcept { return _isTitle; }
    void setIsTitle(bool title) { _isTitle = title; }

    static void obRegister(OBRegistry&);

private:
    PFXReviewWidgetText2() = default;

    bool _isTitle = false;
    Ref<RVWPStorage> _textStorage;
    Ref<RVDInfoGeometry> _textGeometry;
};
