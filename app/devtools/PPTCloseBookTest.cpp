/*
 * Takes the book on the tests queue, asks the presenter on the main queue to close it, and brings
 * the completion back to the tests queue as a success.
 */
#include "app/devtools/PPTCloseBookTest.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PPTCloseBookTest);

void PPTCloseBookTest::startTest() {
    Ref<OBObject> book = beginBookStep();
    if (!book) return;
    // The blocks may outlive the test, so they hold it weakly and a completion that comes too late
    // finds nothing to call; the book is held strongly until the close has been asked for.
    Weak<PPTCloseBookTest> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, book] {
        static const OBSel close = obSel("closeAssetWithAssetID:animated:completion:");
        Ref<OBObject> presenter = ask(appDelegate().get(), "bookPresenter").object();
        if (!presenter || !obRespondsToSelector(presenter.get(), close)) return;  // the time-out ends it
        std::function<void()> closed = [weak] {
            if (Ref<PPTCloseBookTest> self = weak.lock()) self->finishPPTTestInQueueWithResult(0);
        };
        obSendBoxed(presenter.get(), close,
                    {OBValue(assetIDOf(book.get())), OBValue(true), OBValue(Ref<OBObject>(OBBlock::make(std::move(closed))))});
    });
}

void PPTCloseBookTest::obRegister(OBRegistry& r) { r.def<PPTCloseBookTest, PPTAssetDependentTest>("PPTCloseBookTest"); }
