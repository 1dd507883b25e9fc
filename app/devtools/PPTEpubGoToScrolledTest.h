#pragma once
// Switches the open flowing book to its target layout ("verticalScroll" here).
// Measured from the layout fade's start notice to its end notice; a book
// already in the target layout starts and succeeds at once.

#include "app/devtools/BookControllerDependentTest.h"

class OBRegistry;

class PPTEpubGoToScrolledTest : public BookControllerDependentTest {
public:
    PPTEpubGoToScrolledTest();

    void startTest() override;
    void animationStart(OBNotification* notification);
    void animationEnd(OBNotification* notification);

    const std::string& targetLayout() const noexcept { return _targetLayout; }
    void setTargetLayout(std::string layout) { _targetLayout = std::move(layout); }

    static void obRegister(OBRegistry&);

private:
    std::string _targetLayout;
};
