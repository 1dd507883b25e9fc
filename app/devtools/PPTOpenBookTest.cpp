/*
 * Takes the book from the inherited first step, then hands its asset id to the presenter on the
 * main queue. The completion block turns the presenter's answer into the result, 0 for opened and
 * 1 for not.
 */
#include "app/devtools/PPTOpenBookTest.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PPTOpenBookTest);

void PPTOpenBookTest::startTest() {
    Ref<OBObject> book = beginBookStep();
    if (!book) return;
    // Both blocks hold the test weakly, so a presenter that keeps its completion does not keep the
    // test alive, and an answer that comes after the test is gone is dropped.
    Weak<PPTOpenBookTest> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, book] {
        static const OBSel show = obSel("showAssetWithTransaction:assetID:location:options:completion:");
        Ref<OBObject> delegate = appDelegate();
        Ref<OBObject> presenter = ask(delegate.get(), "bookPresenter").object();
        if (!presenter || !obRespondsToSelector(presenter.get(), show)) return;  // nothing opens: the time-out ends it
        std::function<void(bool, Ref<OBObject>, Ref<OBObject>)> shown = [weak](bool opened, Ref<OBObject>, Ref<OBObject>) {
            if (Ref<PPTOpenBookTest> self = weak.lock()) self->finishPPTTestInQueueWithResult(opened ? 0 : 1);
        };
        obSendBoxed(presenter.get(), show,
                    {ask(delegate.get(), "newShowAssetTransaction"), OBValue(assetIDOf(book.get())), OBValue(), OBValue(OBDictionary()),
                     OBValue(Ref<OBObject>(OBBlock::make(std::move(shown))))});
    });
}

void PPTOpenBookTest::obRegister(OBRegistry& r) { r.def<PPTOpenBookTest, PPTAssetDependentTest>("PPTOpenBookTest"); }
