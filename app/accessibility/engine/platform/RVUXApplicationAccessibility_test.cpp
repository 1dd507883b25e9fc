/*
 * Checks which element the application offers the screen reader first, and the name it gives
 * itself. The fixture puts three labels in a visible window from top to bottom, so the platform's
 * own first element is "Top" and its last is "Screen". Tests place elements on the shared
 * controller as held for a page turn or a screen change, then ask the application by selector and
 * compare the element that comes back. A result of "Top" therefore means that no held element was
 * used.
 */
#include "app/accessibility/engine/platform/RVUXPlatformAccessibilityTesting.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXApplicationDelegate.h"
#include "platform/ui/UXLabel.h"

namespace {

class TAXAppDelegate : public OBObject, public UXApplicationDelegate {
public:
    std::string applicationName() const { return "Folians"; }
};

// Registered without an applicationName selector, so the category's check finds none and falls
// back to the application's own label.
class TAXNamelessDelegate : public OBObject, public UXApplicationDelegate {};

class RVUXApplicationAccessibility : public RVUXPlatformAccessibilityTest {
protected:
    void SetUp() override {
        RVUXPlatformAccessibilityTest::SetUp();
        window = makeVisibleWindow({320, 480});
        for (auto [label, y] : {std::pair{"Top", 10.0}, std::pair{"Page", 100.0}, std::pair{"Screen", 200.0}}) {
            Ref<UXLabel> l = UXLabel::make({{10, y}, {200, 30}});
            l->setText(label);
            window->addSubview(l.get());
            labels.push_back(l);
        }
    }
    // Asks for one end of the screen: first is sent as given and last as its opposite, so passing
    // false asks for the last element.
    Ref<OBObject> first(bool forFocus, bool first = true) {
        return obSend<Ref<OBObject>>(app.get(), obSel("_accessibilityElementFirst:last:forFocus:"),
                                     first, !first, forFocus);
    }
    Ref<UXApplication> app = UXApplication::make();
    Ref<UXWindow> window;
    std::vector<Ref<UXLabel>> labels;
};

}  // namespace

TEST_F(RVUXApplicationAccessibility, TheFirstElementIsTheHeldOneForTheRequestWhileItIsOnTheMainWindow) {
    UXLabel *top = labels[0].get(), *page = labels[1].get(), *screen = labels[2].get();
    // Never added to a window, so the walk up its superviews ends without meeting the main window.
    Ref<UXLabel> elsewhere = UXLabel::make({{0, 0}, {50, 20}});
    elsewhere->setText("Off");
    // The row for the last element holds both a page turn's and a screen change's element. A
    // reading request that used the held ones would return "Page", so getting "Screen" shows that
    // the platform chose it.
    struct Case {
        const char* name;
        UXLabel* pageTurn;
        UXLabel* screenChange;
        bool forFocus;
        bool first;
        UXLabel* expected;
    } cases[] = {
        {"reading takes the page turn's", page, screen, false, true, page},
        {"focus takes the screen change's", page, screen, true, true, screen},
        {"reading without a page turn's", nullptr, screen, false, true, screen},
        {"none held: the platform's own", nullptr, nullptr, false, true, top},
        {"the last element is the platform's", page, screen, false, false, screen},
        {"a held view off the main window is passed over", nullptr, elsewhere.get(), true, true, top},
    };
    for (const Case& c : cases) {
        // Both held elements are set on every round, null included, so nothing is left over from
        // the case before.
        controller()->setFirstElementForUpcomingPageTurn(c.pageTurn);
        controller()->setFirstElementForUpcomingScreenChange(c.screenChange);
        EXPECT_EQ(first(c.forFocus, c.first).get(), static_cast<OBObject*>(c.expected)) << c.name;
    }
}

TEST_F(RVUXApplicationAccessibility, AHeldElementWhoseViewLeftTheWindowIsIgnored) {
    Ref<UXView> box = UXView::make({{0, 300}, {100, 100}});
    window->addSubview(box.get());
    Ref<OBObject> part = make<OBObject>();
    // The part is not a view itself. Its container link is what leads the category to the box, and
    // from there up to the window.
    obSend<void>(part.get(), obSel("setAccessibilityContainer:"), Ref<OBObject>(box.get()));
    controller()->setFirstElementForUpcomingScreenChange(part.get());
    EXPECT_EQ(first(true).get(), part.get()) << "an element within a view on the main window";
    // The controller still holds the part, but the box now has no superview, so the walk stops
    // there and the platform's own first element is returned.
    box->removeFromSuperview();
    EXPECT_EQ(first(true).get(), static_cast<OBObject*>(labels[0].get()));
}

TEST_F(RVUXApplicationAccessibility, TheApplicationIsNamedAfterItsDelegate) {
    static bool once = [] {
        // Exposing the method makes it visible to the runtime, which the category needs twice: to
        // see that the delegate responds, and to read the name by key.
        OBRegistry::shared().def<TAXAppDelegate, OBObject>("TAXAppDelegate").exposed("applicationName", &TAXAppDelegate::applicationName);
        OBRegistry::shared().def<TAXNamelessDelegate, OBObject>("TAXNamelessDelegate");
        return true;
    }();
    (void)once;
    Ref<TAXAppDelegate> named = make<TAXAppDelegate>();
    app->setDelegate(named.get());
    EXPECT_EQ(UXAccessibility::label(app.get()), "Folians");
    Ref<TAXNamelessDelegate> unnamed = make<TAXNamelessDelegate>();
    app->setDelegate(unnamed.get());
    EXPECT_EQ(UXAccessibility::label(app.get()), "") << "a delegate without a name: the application's own";
}
