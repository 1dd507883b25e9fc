/*
 * Runs the headless screen reader against windows, controls and small test classes that count what
 * they hear. The driver reaches elements through selectors, so those classes are registered with
 * the runtime before use, each once per process through a function-local static. A typical test
 * builds its elements, makes a driver, moves the focus and then checks both the driver's answer
 * and the counters. Together they cover custom actions, reading order, activation, scrolling,
 * stepping, escape, rotors, words and unregistering.
 */
#include "platform/ui/accessibility/UXAccessibilityDriver.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"
#include "platform/ui/accessibility/UXAccessibilityElement.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

namespace {

// Counts the focus callbacks it hears.
class TFocusable : public UXAccessibilityElement {
public:
    static Ref<TFocusable> make(std::string label) {
        // The initialiser of a local static runs on the first make() alone, so later calls do not
        // register the class again.
        static bool registered = [] {
            // The unary plus turns each captureless lambda into an ordinary function pointer.
            OBRegistry::shared()
                .def<TFocusable, UXAccessibilityElement>("TFocusable")
                .function("accessibilityElementDidBecomeFocused",
                          +[](OBObject* self, OBSel) { static_cast<TFocusable*>(self)->events.push_back("gained"); })
                .function("accessibilityElementDidLoseFocus",
                          +[](OBObject* self, OBSel) { static_cast<TFocusable*>(self)->events.push_back("lost"); });
            return true;
        }();
        (void)registered;
        Ref<TFocusable> f = adopt(new TFocusable());
        obSend<void>(f.get(), obSel("setAccessibilityLabel:"), std::move(label));
        return f;
    }
    // In order of arrival, so a test can check the sequence as well as the number of callbacks.
    std::vector<std::string> events;
};

// A plain object, not an accessibility element, that takes the escape and counts it.
class TEscapingContainer : public OBObject {
public:
    // Counts the call and answers yes in one expression.
    bool escape() { return ++escapes > 0; }
    int escapes = 0;
};

// The target of custom actions: counts the plays it hears, and declines to stop.
class TActionTarget : public OBObject {
public:
    // The argument is the action itself, which perform() passes to its target.
    bool play(Ref<OBObject>) { return ++plays > 0; }
    bool stop(Ref<OBObject>) { return false; }
    int plays = 0;
};

// Offers two rotors of its own; the items of the first take a double tap, those of the second decline it.
class TRotorOwner : public UXAccessibilityElement {
public:
    std::vector<std::string> titles() { return {"links", "notes"}; }
    // An index other than 0 or 1 gives an empty list.
    std::vector<Ref<OBObject>> itemsAt(int64_t index) { return index == 0 ? links : index == 1 ? notes : std::vector<Ref<OBObject>>{}; }
    std::vector<Ref<OBObject>> links, notes;
};

class TRotorItem : public UXAccessibilityElement {
public:
    // The comma operator counts first and then answers with `accepts`, so a declined activation is
    // counted as well.
    bool activate() { return ++activations, accepts; }
    bool accepts = true;
    int activations = 0;
};

// Counts the taps that reach a button, to show that the reader's fallback tap landed.
class TTapTarget : public OBObject {
public:
    void tapped(Ref<OBObject>) { ++taps; }
    int taps = 0;
};

}  // namespace

TEST_F(UXAccessibilityTest, DriverNamesAndPerformsTheFocusedElementsCustomActions) {
    // The comma expression registers the class and then yields true, which gives the static a
    // value to hold.
    static bool once = (OBRegistry::shared().def<TActionTarget, OBObject>("TActionTarget")
                            .exposed("play:", &TActionTarget::play)
                            .exposed("stop:", &TActionTarget::stop), true);
    (void)once;
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TActionTarget> target = adopt(new TActionTarget());
    Ref<UXAccessibilityElement> book = UXAccessibilityElement::makeWithAccessibilityContainer(window.get());
    Ref<UXAccessibilityElement> plain = UXAccessibilityElement::makeWithAccessibilityContainer(window.get());
    // The last entry is a bare object and no action. The list of names must leave it out, so two
    // names are expected from three entries.
    send(book.get(), "setAccessibilityCustomActions:",
         std::vector<Ref<OBObject>>{UXAccessibilityCustomAction::makeWithName("Play", target.get(), obSel("play:")),
                                    UXAccessibilityCustomAction::makeWithName("Stop", target.get(), obSel("stop:")),
                                    make<OBObject>()});
    EXPECT_EQ(UXAccessibilityDriver::customActionNames(book.get()), (std::vector<std::string>{"Play", "Stop"}));
    EXPECT_TRUE(UXAccessibilityDriver::customActionNames(plain.get()).empty());
    EXPECT_TRUE(UXAccessibilityDriver::customActionNames(nullptr).empty());

    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    EXPECT_FALSE(driver->performCustomAction("Play"));  // nothing focused
    driver->focus(book.get());
    EXPECT_TRUE(driver->performCustomAction("Play"));
    EXPECT_EQ(target->plays, 1);
    EXPECT_FALSE(driver->performCustomAction("Stop"));  // it declined
    // No action has this name, which gives the same answer as an action that declines.
    EXPECT_FALSE(driver->performCustomAction("Rewind"));
    driver->focus(plain.get());
    // The action belongs to the book; with the focus on an element that offers none, the same name
    // finds nothing.
    EXPECT_FALSE(driver->performCustomAction("Play"));
    // Still 1: of the calls so far, only the first "Play" on the book reached the target.
    EXPECT_EQ(target->plays, 1);
}

TEST_F(UXAccessibilityTest, DriverReadsTheKeyWindowInOrderAndMovesFocus) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->addSubview(label("Library", {{0, 0}, {320, 40}}).get());
    Ref<UXButton> edit = button("Edit", {{0, 40}, {80, 40}});
    window->addSubview(edit.get());
    Ref<UXView> strip = UXView::make();
    strip->setFrame({{0, 100}, {320, 40}});
    Ref<TFocusable> first = TFocusable::make("first"), second = TFocusable::make("second");
    send(first.get(), "setAccessibilityFrame:", GFRectMake(0, 100, 160, 40));
    // The strip names its own elements, and their order here is the order in which they are
    // expected to be read. Only the first is given a frame.
    send(strip.get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{first, second});
    window->addSubview(strip.get());
    Ref<UXLabel> hidden = label("Hidden", {{0, 200}, {320, 40}});
    // Still added to the window, to show that a hidden view is left out of the reading.
    hidden->setHidden(true);
    window->addSubview(hidden.get());

    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::make();
    EXPECT_EQ(driver->window(), window.get());
    EXPECT_EQ(labels(driver->elements()), (std::vector<std::string>{"Library", "Edit", "first", "second"}));
    // 0x40 is bit 6, the static text trait.
    EXPECT_EQ(driver->describeElements()[0], "Library 0x40 {0, 0, 320, 40}");
    // The element was given no traits, and the frame is the one set on it above.
    EXPECT_EQ(driver->describeElements()[2], "first 0x0 {0, 100, 160, 40}");

    // With nothing focused, backwards starts at the last element.
    EXPECT_TRUE(driver->focusPrevious());
    EXPECT_EQ(driver->focusedElement(), second.get());
    // Clears the focus so that the forward walk can start from nothing; the second element hears
    // that it lost it.
    driver->focus(nullptr);
    EXPECT_TRUE(driver->focusNext());
    EXPECT_EQ(UXAccessibility::label(driver->focusedElement()), "Library");
    // From "Library" the three steps pass "Edit" and "first" and end on "second", index 3 of four.
    EXPECT_TRUE(driver->focusNext() && driver->focusNext() && driver->focusNext());
    EXPECT_EQ(driver->focusedElement(), second.get());
    // A step to index 4 is refused and sends no callback, so the event lists below have no entry
    // for it.
    EXPECT_FALSE(driver->focusNext());
    EXPECT_TRUE(driver->focusPrevious());
    // Gained on the way forward, lost to the second element, then gained again by the step back.
    EXPECT_EQ(first->events, (std::vector<std::string>{"gained", "lost", "gained"}));
    // The first pair comes from the backward start and the clearing, the second pair from the end
    // of the forward walk and the step back.
    EXPECT_EQ(second->events, (std::vector<std::string>{"gained", "lost", "gained", "lost"}));

    // A sheet made modal takes the whole reading.
    Ref<UXView> sheet = UXView::make();
    sheet->setFrame({{0, 300}, {320, 100}});
    sheet->addSubview(button("Done", {{0, 0}, {80, 40}}).get());
    send(sheet.get(), "setAccessibilityViewIsModal:", true);
    window->addSubview(sheet.get());
    // The driver was made before the sheet was added: elements() reads the window anew each time,
    // so it needs no refresh.
    EXPECT_EQ(labels(driver->elements()), (std::vector<std::string>{"Done"}));
}

TEST_F(UXAccessibilityTest, DriverActivatesScrollsAndRecordsNotifications) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXScrollView> scroll = UXScrollView::make({{0, 0}, {320, 400}});
    // Content 1200 high in a view 400 high makes three pages, at offsets 0, 400 and 800.
    scroll->setContentSize({320, 1200});
    window->addSubview(scroll.get());
    Ref<UXButton> buy = button("Buy", {{10, 10}, {80, 40}});
    scroll->addSubview(buy.get());
    Ref<TTapCounter> taps = TTapCounter::make();
    buy->addTarget_action_forControlEvents(taps.get(), obSel("tapped:"), UXControlEventTouchUpInside);

    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    EXPECT_FALSE(driver->activate());  // nothing focused yet
    // Asserted, because all that follows relies on the button being the focused element.
    ASSERT_TRUE(driver->focusNext());
    EXPECT_TRUE(driver->activate());
    EXPECT_EQ(taps->taps, 1);

    // The button does not scroll; its container does, a page at a time.
    EXPECT_TRUE(driver->scrollPage(UXAccessibilityScrollDirectionDown));
    // One page is the height of the view.
    EXPECT_EQ(scroll->contentOffset().y, 400);
    EXPECT_TRUE(driver->scrollPage(UXAccessibilityScrollDirectionUp));
    // The offset is back at 0, so there is no page above and no container takes the scroll.
    EXPECT_FALSE(driver->scrollPage(UXAccessibilityScrollDirectionUp));
    // The content is exactly as wide as the view, 320, so there is nothing to scroll sideways.
    EXPECT_FALSE(driver->scrollPage(UXAccessibilityScrollDirectionLeft));

    // The button is told to swallow one layout change: the first of the two posts below is lost
    // and the second is heard.
    send(buy.get(), "_accessibilityIgnoreNextNotification:", uint32_t(UXAccessibilityLayoutChangedNotification));
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(buy));
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(buy));
    const auto& heard = driver->notifications();
    // Two page scrolls and one layout change. The two refused scrolls recorded nothing.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].number, UXAccessibilityPageScrolledNotification);
    EXPECT_EQ(heard[0].argument.string(), "Page 2 of 3");
    EXPECT_EQ(heard[1].argument.string(), "Page 1 of 3");
    EXPECT_EQ(heard[2].number, UXAccessibilityLayoutChangedNotification);
    EXPECT_EQ(heard[2].argument.objectPointer(), buy.get());
}

TEST_F(UXAccessibilityTest, DriverStepsOnlyAdjustableElementsAndEscapesUpTheContainers) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXSlider> slider = UXSlider::make({{10, 10}, {200, 30}});
    slider->setValue(0.5f);
    // The toolkit's slider is made adjustable by the support a program loads; here it is said outright.
    send(slider.get(), "setAccessibilityTraits:", uint64_t(UXAccessibilityTraitAdjustable));
    Ref<UXButton> buy = button("Buy", {{10, 60}, {80, 40}});
    window->addSubview(slider.get());
    window->addSubview(buy.get());
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    EXPECT_FALSE(driver->increment());  // nothing focused
    // With nothing focused the question goes to the window, which does not take the escape either.
    EXPECT_FALSE(driver->escape());     // nothing takes it
    driver->focus(slider.get());
    EXPECT_TRUE(driver->increment());
    EXPECT_GT(slider->value(), 0.5f);
    EXPECT_TRUE(driver->decrement());
    // One step up and two down, so the value must end below the 0.5 it started from.
    EXPECT_TRUE(driver->decrement());
    EXPECT_LT(slider->value(), 0.5f);
    driver->focus(buy.get());
    EXPECT_FALSE(driver->increment());  // a button is not adjustable

    // A container that takes the escape, one up from the focused element.
    static bool once = (OBRegistry::shared().def<TEscapingContainer, OBObject>("TEscapingContainer")
                            .exposed("accessibilityPerformEscape", &TEscapingContainer::escape), true);
    (void)once;
    // This container is in no window: the walk follows accessibility containers, not the view
    // tree.
    Ref<TEscapingContainer> container = adopt(new TEscapingContainer());
    Ref<UXAccessibilityElement> inner = UXAccessibilityElement::makeWithAccessibilityContainer(container.get());
    driver->focus(inner.get());
    // The inner element does not take the escape, so the walk goes one up, and the count shows the
    // container was asked once.
    EXPECT_TRUE(driver->escape());
    EXPECT_EQ(container->escapes, 1);
}

TEST_F(UXAccessibilityTest, DriverScrollEndsOnACycleOfContainers) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXAccessibilityElement> a = UXAccessibilityElement::make(), b = UXAccessibilityElement::make();
    send(a.get(), "setAccessibilityContainer:", Ref<OBObject>(b));
    send(b.get(), "setAccessibilityContainer:", Ref<OBObject>(a));
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    driver->focus(a.get());
    // The walk asks a, then b, and stops on meeting a again. The test passes by returning at all,
    // with no as the answer.
    EXPECT_FALSE(driver->scrollPage(UXAccessibilityScrollDirectionDown));
}

TEST_F(UXAccessibilityTest, DriverListsAndActivatesTheFocusedElementsRotorItems) {
    static bool once = [] {
        OBRegistry::shared().def<TRotorOwner, UXAccessibilityElement>("TRotorOwner")
            .exposed("accessibilityCustomRotorTitles", &TRotorOwner::titles)
            .exposed("accessibilityCustomRotorItemsAtIndex:", &TRotorOwner::itemsAt);
        // Registered under the selector that the driver's activate() sends, so each double tap
        // ends up in the item's counter.
        OBRegistry::shared().def<TRotorItem, UXAccessibilityElement>("TRotorItem").exposed("accessibilityActivate", &TRotorItem::activate);
        OBRegistry::shared().def<TTapTarget, OBObject>("TTapTarget").exposed("tapped:", &TTapTarget::tapped);
        return true;
    }();
    (void)once;
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<TTapTarget> target = adopt(new TTapTarget());
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
    button->setFrame({{100, 100}, {40, 40}});
    button->addTarget_action_forControlEvents(target.get(), obSel("tapped:"), UXControlEventTouchUpInside);
    window->addSubview(button.get());

    Ref<TRotorOwner> owner = adopt(new TRotorOwner());
    Ref<TRotorItem> link = adopt(new TRotorItem()), note = adopt(new TRotorItem());
    note->accepts = false;
    // The frame, 110 to 130 both ways, lies inside the button's 100 to 140, so a tap within the
    // item lands on the button.
    send(note.get(), "setAccessibilityFrame:", GFRect{{110, 110}, {20, 20}});
    owner->links = {Ref<OBObject>(link)};
    owner->notes = {Ref<OBObject>(note)};

    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window.get());
    EXPECT_TRUE(driver->rotors().empty()) << "nothing focused";
    // No focus means no titles, so the item is not found and nothing is activated.
    EXPECT_FALSE(driver->activateRotorItem("links", 0));
    driver->focus(owner.get());
    EXPECT_EQ(driver->rotors(), (std::vector<std::string>{"links", "notes"}));
    EXPECT_EQ(driver->rotorItems("notes"), owner->notes);
    // An unknown title gives an empty list, the same as a rotor without items.
    EXPECT_TRUE(driver->rotorItems("pages").empty());

    EXPECT_TRUE(driver->activateRotorItem("links", 0));
    EXPECT_EQ(link->activations, 1);
    EXPECT_EQ(driver->focusedElement(), link.get()) << "the reader lands on the item";
    // The focus now sits on the link, and rotors are asked of the focused element, so the owner
    // has to be focused again.
    driver->focus(owner.get());
    EXPECT_FALSE(driver->activateRotorItem("links", 1)) << "past the end";
    // True even though the item declines, because the tap that follows counts as the activation.
    EXPECT_TRUE(driver->activateRotorItem("notes", 0));
    // The item was asked first; the tap came only after it had declined.
    EXPECT_EQ(note->activations, 1);
    EXPECT_EQ(target->taps, 1) << "a declined item is tapped where it is";
}

// The words rotor walks what the focused element reads, without the punctuation around a word; a new focus starts
// over, and backwards from the start begins at the last word.
TEST_F(UXAccessibilityTest, DriverWalksTheFocusedElementsWords) {
    // No window is made here, as the words depend on the focused element alone.
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::make();
    EXPECT_FALSE(driver->focusNextWord()) << "nothing focused";
    // Holds a comma, a double space, a lone dash and quotes: four words should come out, with no
    // empty one and no punctuation.
    Ref<TFocusable> line = TFocusable::make("the keeper,  climbed - \"up\""), other = TFocusable::make("stairs");
    driver->focus(line.get());
    std::vector<std::string> walked;
    while (driver->focusNextWord()) walked.push_back(driver->currentWord());
    EXPECT_EQ(walked, (std::vector<std::string>{"the", "keeper", "climbed", "up"}));
    // The refused step past the end left the index at 3, so one step back gives 2, "climbed".
    EXPECT_TRUE(driver->focusPreviousWord());
    EXPECT_EQ(driver->currentWord(), "climbed");
    driver->focus(other.get());
    EXPECT_EQ(driver->currentWord(), "");
    // With a single word, the backward start lands on index 0, which is both the last and the
    // first word.
    EXPECT_TRUE(driver->focusPreviousWord());
    EXPECT_EQ(driver->currentWord(), "stairs");
    // From index 0 a step back gives -1 and is refused instead of starting over at the end.
    EXPECT_FALSE(driver->focusPreviousWord());
}

// An element that leaves the reader's bookkeeping is no longer focused; another's leaving changes nothing.
TEST_F(UXAccessibilityTest, DriverLetsGoOfAnElementThatUnregisters) {
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::make();
    Ref<TFocusable> focused = TFocusable::make("page"), other = TFocusable::make("other");
    driver->focus(focused.get());
    // Every live driver hears of this, but only one that has the leaving element focused lets go.
    obSend<void>(other.get(), obSel("_accessibilityUnregister"));
    EXPECT_EQ(driver->focusedElement(), focused.get());
    obSend<void>(focused.get(), obSel("_accessibilityUnregister"));
    // The focus is cleared at once; only the release of the reference waits for a later turn of
    // the main queue.
    EXPECT_EQ(driver->focusedElement(), nullptr);
    EXPECT_FALSE(driver->focusNextWord());
    EXPECT_EQ(focused->events, (std::vector<std::string>{"gained"})) << "a gone element hears nothing more";
}
