/*
 * Builds small trees of views, labels, buttons and bare elements and checks what assistive
 * technology would get from them: values, reading order, hit tests, notifications, status and
 * paging. Values are mostly set by selector, through send or obSend, and read back through
 * UXAccessibility's static functions, so both ways in must agree on the same object. Posts show up
 * in the fixture's heard list once record() has been called, and those made off the main thread
 * arrive only when the main queue is drained. Preferences, shared objects and class methods
 * outlive a single test, so a test that changes the reader status or a root method puts it back
 * before it ends.
 */
#include "platform/ui/accessibility/UXAccessibility.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"
#include "platform/ui/accessibility/AXQuickSpeak.h"
#include "platform/ui/accessibility/UXAccessibilityElement.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <thread>


TEST_F(UXAccessibilityTest, ToolkitDefaultsAndSetValuesThroughTheRuntime) {
    Ref<UXView> plain = UXView::make();
    Ref<UXLabel> l = label("Title", {{10, 20}, {100, 30}});
    Ref<UXButton> b = button("Buy", {{0, 0}, {40, 20}});
    Ref<OBObject> object = make<OBObject>();

    EXPECT_FALSE(UXAccessibility::isElement(plain.get()));
    EXPECT_FALSE(UXAccessibility::isElement(object.get()));
    EXPECT_TRUE(UXAccessibility::isElement(l.get()));
    EXPECT_EQ(UXAccessibility::label(l.get()), "Title");
    EXPECT_EQ(UXAccessibility::traits(l.get()), UXAccessibilityTraitStaticText);
    EXPECT_EQ(UXAccessibility::label(b.get()), "Buy");
    EXPECT_EQ(UXAccessibility::traits(b.get()), UXAccessibilityTraitButton);
    b->setEnabled(false);
    // The traits follow the button's present state: disabling it adds a bit and keeps the button
    // trait.
    EXPECT_EQ(UXAccessibility::traits(b.get()), UXAccessibilityTraitButton | UXAccessibilityTraitNotEnabled);
    EXPECT_TRUE(GFRectEqualToRect(UXAccessibility::frame(l.get()), GFRectMake(10, 20, 100, 30)));
    // With no point set, the activation point is the middle of the frame: 10 + 100 / 2 = 60 and 20
    // + 30 / 2 = 35. The label has no superview, so its frame comes back unconverted.
    EXPECT_TRUE(GFPointEqualToPoint(UXAccessibility::activationPoint(l.get()), GFPointMake(60, 35)));

    // The user-defined label is only what a setter put, never the class's own answer.
    EXPECT_EQ(obSend<std::string>(l.get(), obSel("accessibilityUserDefinedLabel")), "");
    EXPECT_EQ(obSend<std::string>(b.get(), obSel("accessibilityUserDefinedLabel")), "");

    // Set values beat the defaults; traits keep all 64 bits, so the app's bits above 32 survive.
    const uint64_t appBits = 0x1000000000000ull | 0x200000000000ull;
    send(l.get(), "setAccessibilityLabel:", std::string("Chapter"));
    EXPECT_EQ(obSend<std::string>(l.get(), obSel("accessibilityUserDefinedLabel")), "Chapter");
    // The two app bits are bits 48 and 45, which a 32-bit store anywhere on the way would drop.
    // The equality checked below also shows that a set value replaces the label's static text
    // trait and is not merged with it.
    send(l.get(), "setAccessibilityTraits:", UXAccessibilityTraitHeader | appBits);
    // The object is a bare OBObject: the setters sit on the root class, so something that is no
    // view can be made an element too.
    send(object.get(), "setIsAccessibilityElement:", true);
    send(object.get(), "setAccessibilityHint:", std::string("Opens it"));
    EXPECT_EQ(UXAccessibility::label(l.get()), "Chapter");
    EXPECT_EQ(UXAccessibility::traits(l.get()), UXAccessibilityTraitHeader | appBits);
    EXPECT_TRUE(UXAccessibility::isElement(object.get()));
    EXPECT_EQ(UXAccessibility::hint(object.get()), "Opens it");
    // The editing trait has to lie inside the toolkit's mask: clearing the mask's bits must leave
    // none of it.
    EXPECT_EQ(UXAccessibilityTraitIsEditing & ~UXAccessibilityTraitToolkitMask, 0u);

    // Private answers the app's categories rely on.
    EXPECT_EQ(obSend<std::string>(object.get(), obSel("_accessibilityScrollStatus")), "");
    // A plain object answers these itself with a quiet false, so a sender need not ask first
    // whether the receiver has the method.
    EXPECT_FALSE(obSend<bool>(object.get(), obSel("_accessibilityServesAsFirstElement")));
    EXPECT_FALSE(obSend<bool>(object.get(), obSel("accessibilityActivate")));
}

TEST_F(UXAccessibilityTest, ElementsOfAContainerKnowTheirContainer) {
    Ref<UXView> view = UXView::make();
    view->setFrame({{0, 0}, {200, 100}});
    Ref<UXAccessibilityElement> first = UXAccessibilityElement::makeWithAccessibilityContainer(view.get());
    Ref<UXAccessibilityElement> second = UXAccessibilityElement::makeWithAccessibilityContainer(view.get());
    send(first.get(), "setAccessibilityLabel:", std::string("one"));
    send(second.get(), "setAccessibilityLabel:", std::string("two"));
    send(view.get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{first, second});

    EXPECT_TRUE(UXAccessibility::isElement(first.get()));
    EXPECT_EQ(UXAccessibility::container(first.get()).get(), view.get());
    EXPECT_EQ(obSend<int64_t>(view.get(), obSel("accessibilityElementCount")), 2);
    // The index follows the order of the list that was set, counted from 0. The cast gives obSend
    // the plain object pointer type that the method takes.
    EXPECT_EQ(obSend<int64_t>(view.get(), obSel("indexOfAccessibilityElement:"), static_cast<OBObject*>(second.get())), 1);
    // An index past the end, 5 in a list of two, answers null.
    EXPECT_EQ(obSend<Ref<OBObject>>(view.get(), obSel("accessibilityElementAtIndex:"), int64_t(5)).get(), nullptr);
    EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(view.get())), (std::vector<std::string>{"one", "two"}));

    // A view's container is its superview; the element's container does not keep it alive.
    Ref<UXView> parent = UXView::make();
    parent->addSubview(view.get());
    EXPECT_EQ(UXAccessibility::container(view.get()).get(), parent.get());
    // The view leaves its parent before both are let go, so the Ref dropped two lines below is its
    // last holder. The view holds the elements through its list; if an element held the view in
    // return, the two would keep each other alive and the container would not turn null.
    view->removeFromSuperview();
    parent = nullptr;
    view = nullptr;
    EXPECT_EQ(UXAccessibility::container(first.get()).get(), nullptr);
}

TEST_F(UXAccessibilityTest, ReadingOrderSkipsHiddenAndWhatAModalElementCovers) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXView> content = UXView::make();
    content->setFrame({{0, 0}, {320, 480}});
    window->addSubview(content.get());
    content->addSubview(label("Heading", {{0, 0}, {320, 20}}).get());
    content->addSubview(button("Play", {{0, 20}, {50, 20}}).get());
    Ref<UXLabel> hidden = label("Secret", {{0, 40}, {50, 20}});
    hidden->setHidden(true);
    content->addSubview(hidden.get());
    // The group itself is not hidden, it only asks for its elements to be left out, so this covers
    // the accessibility flag apart from the view's own hidden state.
    Ref<UXView> hiddenGroup = UXView::make();
    send(hiddenGroup.get(), "setAccessibilityElementsHidden:", true);
    hiddenGroup->addSubview(label("Under", {{0, 60}, {50, 20}}).get());
    content->addSubview(hiddenGroup.get());
    content->addSubview(label("Footer", {{0, 460}, {320, 20}}).get());
    // Secret at y 40 and Under at y 60 lie in plain sight between Play and Footer, so it is their
    // flags and not their place that keeps them out.
    EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(window.get())),
              (std::vector<std::string>{"Heading", "Play", "Footer"}));

    Ref<UXView> sheet = UXView::make();
    sheet->setFrame({{0, 200}, {320, 100}});
    // Modality is not a matter of overlap: the sheet spans y 200 to 300 and touches neither
    // Heading at 0 to 20 nor Footer at 460 to 480, yet both drop out of the order.
    send(sheet.get(), "setAccessibilityViewIsModal:", true);
    sheet->addSubview(button("Close", {{0, 0}, {50, 20}}).get());
    content->addSubview(sheet.get());
    EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(window.get())), (std::vector<std::string>{"Close"}));
}

// What a clipping view does not show is not read: a subview lying wholly outside its bounds (a header furled above
// its container's edge). One reaching partly in is read, and so is what lies outside a scroll view's bounds, where
// the reader scrolls to it.
TEST_F(UXAccessibilityTest, ReadingOrderPassesOverWhatIsClippedAway) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXView> header = UXView::make();
    header->setFrame({{0, 40}, {320, 44}});
    header->setClipsToBounds(true);
    header->addSubview(label("Furled", {{0, -44}, {320, 44}}).get());
    // Furled spans y -44 to 0 in the header and meets its bounds only along the edge, which counts
    // as outside. Peeking spans -40 to 4, so a strip of 4 points shows and it is read.
    header->addSubview(label("Peeking", {{0, -40}, {100, 44}}).get());
    window->addSubview(header.get());
    Ref<UXView> unclipped = UXView::make();
    unclipped->setFrame({{0, 100}, {320, 44}});
    // The same place relative to its parent as Furled. It is read because this parent does not
    // clip, which leaves clipping as the one difference.
    unclipped->addSubview(label("Overhanging", {{0, -44}, {320, 44}}).get());
    window->addSubview(unclipped.get());
    Ref<UXScrollView> scroller = UXScrollView::make({{0, 200}, {320, 100}});
    scroller->setContentSize({320, 400});
    // The content at y 300 to 320 is below the visible 0 to 100 but within the content height of
    // 400, so scrolling can reach it.
    scroller->addSubview(label("Below", {{0, 300}, {320, 20}}).get());
    window->addSubview(scroller.get());
    EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(window.get())),
              (std::vector<std::string>{"Peeking", "Overhanging", "Below"}));
}

// A sibling in front that wholly covers a view hides it, unless the cover lets the walk through.
TEST_F(UXAccessibilityTest, ReadingOrderPassesOverWhatASiblingWhollyCoversUnlessItAllowsIt) {
    // Made once for the process: a second run of the test finds the class there.
    static OBClass* const letsThrough = [] {
        // A class name can be registered once in a process, hence the function-local static. The
        // subclass answers true for the one selector; ordinary views keep the toolkit's answer and
        // so still cover.
        OBClass* made = OBRegistry::shared().allocateClass("TUXLetsSiblingsThrough", obClassOf<UXView>());
        made->addMethodWithClosure(obSel("_accessibilityAllowsSiblingsWhenOvergrown"),
                                   std::function<bool(OBObject*)>([](OBObject*) { return true; }));
        return made;
    }();
    // One row per reason for a cover to hide nothing, with the first row as the plain cover that
    // does hide. The flags are set one at a time, so a failing row points at a single rule.
    struct Case {
        const char* name;
        bool hidden, transparent, untouchable, allows;
        std::vector<std::string> read;
    };
    // Edge runs from y 300 to 500 and the cover ends at 480, so 20 points stay uncovered and it is
    // read in each row. Play and Pause, at y 100 to 120, are wholly under the cover and appear
    // only where it gives way.
    const Case cases[] = {
        {"covering", false, false, false, false, {"Edge", "Front"}},
        {"hidden", true, false, false, false, {"Play", "Pause", "Edge", "Front"}},
        {"transparent", false, true, false, false, {"Play", "Pause", "Edge", "Front"}},
        {"taking no touches", false, false, true, false, {"Play", "Pause", "Edge", "Front"}},  // drawing only
        {"letting through", false, false, false, true, {"Play", "Pause", "Edge", "Front"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row, so no cover from an earlier row is left in the tree.
        Ref<UXWindow> window = makeVisibleWindow({320, 480});
        window->addSubview(button("Play", {{0, 100}, {50, 20}}).get());
        window->addSubview(button("Pause", {{60, 100}, {50, 20}}).get());
        // Reaches past the cover's edge: partly in sight.
        window->addSubview(label("Edge", {{0, 300}, {320, 200}}).get());
        Ref<UXView> cover = UXView::make();
        cover->setFrame({{0, 0}, {320, 480}});
        // Changes the class of a live view. That works because the subclass adds a method and no
        // storage, so the object's layout still fits.
        if (c.allows) cover->obSetClass(letsThrough);
        cover->setHidden(c.hidden);
        if (c.transparent) cover->setAlpha(0);
        cover->setUserInteractionEnabled(!c.untouchable);
        window->addSubview(cover.get());
        // In front of the cover.
        window->addSubview(label("Front", {{0, 400}, {320, 20}}).get());
        // Play and Pause share y 100, so their x of 0 and 60 decides between them; Edge at 300 and
        // Front at 400 follow by height.
        EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(window.get())), c.read);
    }
}

// A sibling of a higher sort priority is read first wherever it lies; equal priorities keep the geometry.
TEST_F(UXAccessibilityTest, SortPriorityOrdersSiblingsBeforeTheirPlace) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXView> content = UXView::make();
    content->setFrame({{0, 0}, {320, 480}});
    window->addSubview(content.get());
    Ref<UXView> grid = UXView::make();
    grid->setFrame({{0, 0}, {320, 400}});
    grid->addSubview(label("Cover", {{0, 0}, {100, 20}}).get());
    content->addSubview(grid.get());
    Ref<UXView> bar = UXView::make();
    bar->setFrame({{0, 400}, {320, 80}});
    bar->addSubview(button("Sort", {{0, 0}, {50, 20}}).get());
    content->addSubview(bar.get());
    EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(window.get())), (std::vector<std::string>{"Cover", "Sort"}));
    // The priority goes on the containers, not on the button or the label: siblings are sorted
    // first and then each one's contents are read, so Sort moves ahead together with its bar. The
    // number is an int64_t to match the method's q.
    send(bar.get(), "_accessibilitySetSortPriority:", int64_t(999));
    send(grid.get(), "_accessibilitySetSortPriority:", int64_t(998));
    EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(window.get())), (std::vector<std::string>{"Sort", "Cover"}));
    // Both now have 998, so the tie falls back to place: the grid at y 0 comes before the bar at y
    // 400. What counts is the comparison, not having a priority set.
    send(bar.get(), "_accessibilitySetSortPriority:", int64_t(998));
    EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(window.get())), (std::vector<std::string>{"Cover", "Sort"}));
}

TEST_F(UXAccessibilityTest, WalkSurvivesCyclesSelfListingAndDeepTrees) {
    Ref<OBObject> a = make<OBObject>(), b = make<OBObject>();
    Ref<UXAccessibilityElement> leaf = UXAccessibilityElement::make();
    send(leaf.get(), "setAccessibilityLabel:", std::string("leaf"));
    // The list of a holds a itself, then b, which leads back to a, and leaf can be reached by two
    // ways. The walk has to remember what it has visited, both to come to an end and to report
    // leaf once.
    send(a.get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{a, b, leaf});
    send(b.get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{a, leaf});
    EXPECT_EQ(labels(UXAccessibility::elementsInReadingOrder(a.get())), (std::vector<std::string>{"leaf"}));
    // Lists hold their elements, so the cycle is broken by hand.
    send(a.get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{});
    send(b.get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{});

    // A chain far deeper than the limit is cut there, with no recursion to overflow.
    std::vector<Ref<OBObject>> chain;
    for (int i = 0; i < 100000; ++i) chain.push_back(make<OBObject>());
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        send(chain[i].get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{chain[i + 1]});
    Ref<UXAccessibilityElement> shallow = UXAccessibilityElement::make(), deep = UXAccessibilityElement::make();
    // This replaces the link's list with one that keeps the chain going and adds shallow beside
    // it. With chain[0] at depth 0, shallow sits at exactly MaximumDepth, while deep hangs from
    // the last link, far past the limit. MaximumDepth has to stay below the chain's length for
    // these indexes to hold.
    send(chain[UXAccessibility::MaximumDepth - 1].get(), "setAccessibilityElements:",
         std::vector<Ref<OBObject>>{chain[UXAccessibility::MaximumDepth], shallow});
    send(chain.back().get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{deep});
    std::vector<Ref<OBObject>> found = UXAccessibility::elementsInReadingOrder(chain[0].get());
    // Finding shallow shows that the limit itself is still included, and missing deep shows that
    // the walk stops beyond it. ASSERT, because the first entry is read next.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].get(), shallow.get());
    // Hit testing goes down the same long chain and has to come back too. Neither element was
    // given a frame, so the point meets nothing.
    EXPECT_EQ(UXAccessibility::hitTest(chain[0].get(), {0, 0}).get(), nullptr);
    // Unlink from the far end so the chain is not freed recursively.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        send(it->get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{});
}

TEST_F(UXAccessibilityTest, HitTestingGoesThroughContainersFrontmostFirst) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXButton> back = button("Back", {{0, 0}, {100, 100}});
    Ref<UXButton> front = button("Front", {{50, 50}, {100, 100}});
    window->addSubview(back.get());
    window->addSubview(front.get());
    Ref<UXView> strip = UXView::make();
    strip->setFrame({{0, 300}, {320, 50}});
    Ref<UXAccessibilityElement> part = UXAccessibilityElement::makeWithAccessibilityContainer(strip.get());
    send(part.get(), "setAccessibilityLabel:", std::string("part"));
    // The frame is given in the window's coordinates, not the strip's: the strip begins at y 300,
    // and so does the part.
    send(part.get(), "setAccessibilityFrame:", GFRectMake(100, 300, 50, 50));
    send(strip.get(), "setAccessibilityElements:", std::vector<Ref<OBObject>>{part});
    window->addSubview(strip.get());

    // Back and Front overlap from 50 to 100 both ways, so {60, 60} lies in both and the one added
    // later wins. {10, 320} is inside the strip but left of the part, which begins at x 100; the
    // strip is no element itself, so the answer is nothing. An empty label stands for no hit.
    struct Case {
        GFPoint point;
        std::string label;
    } cases[] = {{{10, 10}, "Back"}, {{60, 60}, "Front"}, {{120, 320}, "part"}, {{10, 320}, ""}, {{300, 10}, ""}};
    for (auto& c : cases) {
        Ref<OBObject> hit = obSend<Ref<OBObject>>(window.get(), obSel("accessibilityHitTest:"), c.point);
        EXPECT_EQ(hit ? UXAccessibility::label(hit.get()) : "", c.label) << c.point.x << "," << c.point.y;
    }
    front->setHidden(true);
    EXPECT_EQ(UXAccessibility::label(UXAccessibility::hitTest(window.get(), {60, 60}).get()), "Back");
    // Front is shown again first, so that the null below comes from the modal strip alone. The
    // point lies outside the strip, and the buttons under it are not offered in its place.
    front->setHidden(false);
    send(strip.get(), "setAccessibilityViewIsModal:", true);
    EXPECT_EQ(UXAccessibility::hitTest(window.get(), {60, 60}).get(), nullptr);
}

TEST_F(UXAccessibilityTest, NotificationsArriveOnTheMainThreadWithTheirArgument) {
    record();
    Ref<UXLabel> target = label("x", {});
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(target));
    // The join makes sure the post has been made before the count is checked, so a count of one
    // means it is waiting in the queue and not that the thread is still to run.
    std::thread([] { UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue("Done")); })
        .join();
    EXPECT_EQ(heard.size(), 1u);  // the worker's post waits for the main queue
    OBTestPump::drain();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].number, UXAccessibilityLayoutChangedNotification);
    EXPECT_EQ(heard[0].argument.objectPointer(), target.get());
    EXPECT_EQ(heard[1].number, UXAccessibilityAnnouncementNotification);
    EXPECT_EQ(heard[1].argument.string(), "Done");

    EXPECT_TRUE(UXAccessibility::postNotificationNamed("UXAccessibilityScreenChangedNotification"));
    EXPECT_FALSE(UXAccessibility::postNotificationNamed("NoSuchNotification"));
    // An unknown name returns false and posts nothing, so the last notification heard is still the
    // one from the call before it.
    EXPECT_EQ(heard.back().number, UXAccessibilityScreenChangedNotification);
    EXPECT_EQ(UXAccessibility::notificationName(UXAccessibilityWebPageLoadedNotification),
              "UXAccessibilityWebPageLoadedNotification");
}

TEST_F(UXAccessibilityTest, IgnoreNextDropsExactlyOnePostOfThatNumber) {
    record();
    Ref<OBObject> sender = make<OBObject>();
    send(sender.get(), "_accessibilityIgnoreNextNotification:", uint32_t(UXAccessibilityWebPageLoadedNotification));
    // Asking twice still drops a single post: the request is a mark on the number, not a count.
    // The layout post in between does not use the mark up, so it is heard, "first" is dropped and
    // "second" is heard.
    send(sender.get(), "_accessibilityIgnoreNextNotification:", uint32_t(UXAccessibilityWebPageLoadedNotification));
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification);
    UXAccessibility::postNotification(UXAccessibilityWebPageLoadedNotification, OBValue("first"));
    UXAccessibility::postNotification(UXAccessibilityWebPageLoadedNotification, OBValue("second"));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].number, UXAccessibilityLayoutChangedNotification);
    EXPECT_EQ(heard[1].argument.string(), "second");
}

TEST_F(UXAccessibilityTest, PreferredCaptionCharacteristicsAreEmptyUntilSetAndKeptInTheDomain) {
    EXPECT_TRUE(UXAccessibilityStatus::preferredCaptioningMediaCharacteristics().empty());
    const std::vector<std::string> wanted = {"public.accessibility.transcribes-spoken-dialog",
                                             "public.accessibility.describes-music-and-sound"};
    UXAccessibilityStatus::setPreferredCaptioningMediaCharacteristics(wanted);
    EXPECT_EQ(UXAccessibilityStatus::preferredCaptioningMediaCharacteristics(), wanted);
    // A separate defaults object on the same suite, so the checks on it show that the list is
    // stored in the domain and not just remembered by the status class.
    Ref<OBUserDefaults> domain = OBUserDefaults::makeWithSuiteName("com.orivane.Accessibility");
    EXPECT_EQ(domain->arrayForKey("PreferredCaptioningMediaCharacteristics").size(), 2u);
    // Whatever else the domain holds there, only names count.
    domain->setObject(OBValue(OBArray{OBValue(int64_t(3)), OBValue(std::string()), OBValue(std::string("x"))}),
                      "PreferredCaptioningMediaCharacteristics");
    // The domain can be written from elsewhere, so the getter filters what it reads: the number 3
    // is passed over and does not make the read fail.
    EXPECT_EQ(UXAccessibilityStatus::preferredCaptioningMediaCharacteristics(), std::vector<std::string>{"x"});
    UXAccessibilityStatus::setPreferredCaptioningMediaCharacteristics({});
    EXPECT_TRUE(UXAccessibilityStatus::preferredCaptioningMediaCharacteristics().empty());
    // Setting an empty list removes the key; it does not store an empty array.
    EXPECT_TRUE(domain->objectForKey("PreferredCaptioningMediaCharacteristics").isNull());
}

TEST_F(UXAccessibilityTest, StatusLivesInThePreferenceDomainAndIsPostedOnChange) {
    int readerChanges = 0, quickSpeakChanges = 0;
    auto* centre = OBNotificationCenter::defaultCenter();
    // With no queue given, the block runs during the post itself, so the counters can be checked
    // right after a setter. The blocks hold those local counters by reference, which is why both
    // observers must be removed before the test returns.
    auto t1 = centre->addObserverForName_object_queue_usingBlock(
        std::string(UXAccessibilityScreenReaderStatusDidChangeNotification), nullptr, nullptr,
        [&](OBNotification*) { ++readerChanges; });
    auto t2 = centre->addObserverForName_object_queue_usingBlock(
        std::string(UXAccessibilityQuickSpeakEnabledNotification), nullptr, nullptr,
        [&](OBNotification*) { ++quickSpeakChanges; });

    EXPECT_FALSE(UXAccessibilityStatus::isScreenReaderRunning());
    UXAccessibilityStatus::setScreenReaderRunning(true);
    // Setting the value it already has is no change and posts nothing, so the count below is 1
    // after two calls. Turning the reader off at the end makes it 2.
    UXAccessibilityStatus::setScreenReaderRunning(true);
    UXAccessibilityStatus::setSwitchAccessRunning(true);
    EXPECT_TRUE(UXAccessibilityStatus::isScreenReaderRunning());
    EXPECT_TRUE(UXAccessibilityStatus::isSwitchAccessRunning());
    EXPECT_EQ(readerChanges, 1);
    EXPECT_TRUE(OBUserDefaults::makeWithSuiteName("com.orivane.Accessibility")->boolForKey("ScreenReaderEnabled"));

    // Quick speak records what it would say, and only while speak selection is on.
    AXQuickSpeak* speech = AXQuickSpeak::sharedInstance();
    Ref<OBObject> anyone = make<OBObject>();
    // Refused while speak selection is off, and not kept for later either: the record below holds
    // Hello alone.
    EXPECT_FALSE(speech->speakString("ignored"));
    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    EXPECT_EQ(quickSpeakChanges, 1);
    EXPECT_TRUE(obSend<bool>(anyone.get(), obSel("_accessibilityShouldShowSpeakBubble")));
    EXPECT_FALSE(obSend<bool>(anyone.get(), obSel("_accessibilityShouldShowPauseBubble")));
    EXPECT_TRUE(speech->speakString("Hello"));
    EXPECT_TRUE(speech->isSpeaking());
    // The speak bubble follows the setting, the pause bubble follows whether something is being
    // spoken, so this one turns true only after speakString.
    EXPECT_TRUE(obSend<bool>(anyone.get(), obSel("_accessibilityShouldShowPauseBubble")));
    speech->stopSpeaking();
    EXPECT_EQ(speech->spokenStrings(), (std::vector<std::string>{"Hello"}));
    // Stopping leaves the record in place, and the instance is shared, so it is cleared by hand
    // for whatever uses it next.
    speech->clearSpokenStrings();

    UXAccessibilityStatus::setScreenReaderRunning(false);
    UXAccessibilityStatus::setSwitchAccessRunning(false);
    UXAccessibilityStatus::setSpeakSelectionEnabled(false);
    EXPECT_EQ(readerChanges, 2);
    centre->removeObserver(t1.get());
    centre->removeObserver(t2.get());
}

TEST_F(UXAccessibilityTest, ControlsActivateAndScrollViewsTurnPages) {
    record();
    Ref<UXButton> b = button("Go", {{0, 0}, {50, 20}});
    Ref<TTapCounter> taps = TTapCounter::make();
    b->addTarget_action_forControlEvents(taps.get(), obSel("tapped:"), UXControlEventTouchUpInside);
    // Activation stands in for a tap: it sends the button's touch-up-inside action and returns
    // true because it was handled. A disabled button returns false.
    EXPECT_TRUE(obSend<bool>(b.get(), obSel("accessibilityActivate")));
    EXPECT_EQ(taps->taps, 1);
    b->setEnabled(false);
    EXPECT_FALSE(obSend<bool>(b.get(), obSel("accessibilityActivate")));

    Ref<UXScrollView> scroll = UXScrollView::make();
    scroll->setFrame({{0, 0}, {100, 200}});
    scroll->setContentSize({100, 500});
    // 500 points of content in a view 200 high is two and a half pages, and the part page counts
    // as a whole one, giving 3.
    EXPECT_EQ(obSend<std::string>(scroll.get(), obSel("_accessibilityScrollStatus")), "Page 1 of 3");
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("accessibilityScrollDownPage")));
    EXPECT_EQ(scroll->contentOffset().y, 200);
    EXPECT_TRUE(obSend<bool>(scroll.get(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionNext)));
    // A full page would go from 200 to 400, but the last offset that still fills the view is 500 -
    // 200 = 300. That shorter move still counts as a scroll and returns true.
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_FALSE(obSend<bool>(scroll.get(), obSel("accessibilityScrollDownPage")));
    // Two posts for the two moves. The third request found the view at its end, returned false and
    // posted nothing, and activating the button posts no notification either.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].number, UXAccessibilityPageScrolledNotification);
    EXPECT_EQ(heard[0].argument.string(), "Page 2 of 3");
    EXPECT_EQ(heard[1].argument.string(), "Page 3 of 3");
    // Asked again later (after a move between screens), the status is spoken where the view is now.
    obSend<void>(scroll.get(), obSel("accessibilitySendScrollStatus"));
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].number, UXAccessibilityPageScrolledNotification);
    EXPECT_EQ(heard[2].argument.string(), "Page 3 of 3");
}

TEST_F(UXAccessibilityTest, TheSurfaceKeepsItsTypeEncodings) {
    struct Case {
        const char* selector;
        const char* types;
    } cases[] = {
        {"isAccessibilityElement", "B@:"},
        {"setAccessibilityLabel:", "v@:@"},
        {"accessibilityUserDefinedLabel", "@@:"},
        {"accessibilityTraits", "Q@:"},
        {"setAccessibilityTraits:", "v@:Q"},
        {"accessibilityFrame", "{GFRect={GFPoint=dd}{GFSize=dd}}@:"},
        {"accessibilityActivationPoint", "{GFPoint=dd}@:"},
        {"accessibilityElementCount", "q@:"},
        {"accessibilityElementAtIndex:", "@@:q"},
        {"accessibilityHitTest:", "@@:{GFPoint=dd}"},
        {"_accessibilityHitTest:withEvent:", "@@:{GFPoint=dd}@"},
        {"accessibilityScroll:", "B@:q"},
        {"_accessibilityIgnoreNextNotification:", "v@:I"},
        {"setIsAccessibilityScrollAncestor:", "v@:B"},
        {"_accessibilityScrollStatus", "@@:"},
        {"_accessibilitySetSortPriority:", "v@:q"},
        {"_accessibilitySortPriority", "q@:"},
    };
    for (auto& c : cases) {
        // Looked up on the root class, so these methods belong to plain objects and not only to
        // views. The ASSERT that follows stops the test before a null method is read.
        const OBMethod* m = obClassOf<OBObject>()->lookupMethod(obSel(c.selector));
        ASSERT_NE(m, nullptr) << c.selector;
        EXPECT_EQ(m->typeString(), c.types) << c.selector;
    }
    EXPECT_NE(obClassOf<UXApplication>()->lookupMethod(obSel("accessibilityInitialize")), nullptr);
    EXPECT_NE(obClassNamed("UXAccessibilityElement"), nullptr);
    EXPECT_NE(obClassNamed("AXQuickSpeak")->ownMethod(obSel("isSpeaking")), nullptr);
    OBProtocol* reading = obProtocolNamed("UXAccessibilityReadingContent");
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->methodDescription(obSel("accessibilityFrameForLineNumber:"), true, true).types,
              "{GFRect={GFPoint=dd}{GFSize=dd}}@:q");
    EXPECT_EQ(reading->methodDescription(obSel("accessibilityPageContent"), true, true).types, "@@:");
}

// No application is launched before this in the process, so the support is not loaded yet.
TEST_F(UXAccessibilityTest, ALaunchWhileTheScreenReaderRunsLoadsTheSupport) {
    ASSERT_FALSE(UXAccessibility::isSupportLoaded());
    Ref<UXApplication> quiet = UXApplication::make();
    quiet->launchWithOptions({});
    EXPECT_FALSE(UXAccessibility::isSupportLoaded()) << "nothing assistive runs";
    // The first application is let go before the next is made, so the second launch starts on its
    // own.
    quiet = nullptr;

    // Written as the system's settings leave it before the app starts, without the setter's own load.
    OBUserDefaults::makeWithSuiteName("com.orivane.Accessibility")->setBool(true, "ScreenReaderEnabled");
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    EXPECT_TRUE(UXAccessibility::isSupportLoaded());
    // Cleared in the domain, where it was written, so that later readers of the status find no
    // screen reader running.
    OBUserDefaults::makeWithSuiteName("com.orivane.Accessibility")->setBool(false, "ScreenReaderEnabled");
}

TEST_F(UXAccessibilityTest, LoadingAllInformationReachesEveryElementOfTheWindows) {
    Ref<UXWindow> window = makeVisibleWindow({200, 100});
    Ref<UXLabel> first = UXLabel::make({{0, 0}, {100, 20}});
    first->setText("One");
    Ref<UXLabel> second = UXLabel::make({{0, 40}, {100, 20}});
    second->setText("Two");
    window->addSubview(first.get());
    window->addSubview(second.get());
    // The replacement below is a plain function with no captures, so it can write only to storage
    // that lives outside the test's frame. Being static, the list also survives a repeated run,
    // hence the clear.
    static std::vector<std::string> loaded;
    loaded.clear();
    OBClass* root = obClassOf<OBObject>();
    const OBSel load = obSel("_accessibilityLoadAccessibilityInformation");
    // Replaced on the root class so that the labels, which inherit the method, reach the recorder.
    // The former implementation is kept, because the whole process shares this class.
    const OBImp* own = root->replaceMethod(load, obImpFromFunction(+[](OBObject* self, OBSel) {
        loaded.push_back(UXAccessibility::label(self));
    }));
    Ref<UXApplication> app = UXApplication::make();
    obSend<void>(app.get(), obSel("_loadAllAccessibilityInformation"));
    // Put back right after the one call and before the check, so later objects load in the usual
    // way whatever the outcome.
    root->replaceMethod(load, own);
    // The window has a label for neither itself nor its root, and only the two texts are recorded:
    // the call goes to elements, in reading order, and once to each. The application is not handed
    // the window; it finds the visible one itself.
    EXPECT_EQ(loaded, (std::vector<std::string>{"One", "Two"}));
}
