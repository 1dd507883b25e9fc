/*
 * Drives a container's transition queue in a visible 320 by 480 window and checks what happens and
 * in which order. The container, a delegate and the completion blocks append to one string log, so
 * a test can compare a whole sequence across the three. Tests advance the run loop themselves:
 * drain() gets a queued transition begun, and runFor() plays its 0.3 seconds. Other tests look at
 * a transition by itself, at its duration, roles, snapshots and assertion messages.
 */
#include "app/mediacore/controllers/VXTransition.h"

#include "app/mediacore/controllers/VXSlideTransition.h"
#include "app/mediacore/controllers/VXCrossfadeTransition.h"
#include "app/mediacore/controllers/VXViewController.h"
#include "app/mediacore/controllers/VXViewControllerTransition.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <cstdlib>

namespace {
// A container that records what its queue does and may refuse a transition.
class TContainer : public VXViewController {
public:
    // Shared with TDelegate and the completion blocks from slide(), which is what makes the order
    // between them comparable.
    std::vector<std::string> log;
    // Identifier of the transition that impl_should turns down; set it before the queue gets to
    // that transition.
    std::string refused;
    bool impl_should(VXTransition* t) {
        log.push_back("should " + t->identifier());
        return t->identifier() != refused;
    }
    // Logs before passing the message on, so the entry precedes whatever the superclass sets off
    // while firing.
    void impl_fire(VXViewControllerTransition* t) {
        log.push_back("fire " + t->identifier());
        obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("fireTransition:"), t);
    }
    // Records the end notice before the superclass handles it, because that handling moves the
    // queue on. The suffix "set" proves that both controllers were still readable at this point; a
    // transition that is not a VXViewControllerTransition has no such pair and logs "unset".
    void impl_complete(VXTransition* t, bool finished) {
        auto* swap = dynamic_cast<VXViewControllerTransition*>(t);
        log.push_back("complete " + t->identifier() + (finished ? " YES" : " NO") +
                      (swap && swap->fromViewController() && swap->toViewController() ? " set" : " unset"));
        obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("childTransitionDidComplete:finished:"), t, finished);
    }
};

// A delegate that writes into the same log.
class TDelegate : public OBObject, public VXTransitionDelegate {
public:
    // Not owned. A test must point it at the container's log before the transition starts, since
    // both messages dereference it unchecked.
    std::vector<std::string>* log = nullptr;
    void transitionWillStart(VXTransition* t) override { log->push_back("delegate will " + t->identifier()); }
    void transitionDidComplete_finished(VXTransition* t, bool finished) override {
        log->push_back("delegate complete " + t->identifier() + (finished ? " YES" : " NO"));
    }
};

void registerTestClasses() {
    // SetUp calls this for each test, but the static initializer runs once per process, so the two
    // classes are registered a single time.
    static bool once = [] {
        OBRegistry::shared()
            .def<TContainer, VXViewController>("TTransitionContainer")
            .dispatched("shouldPerformChildTransition:", &TContainer::impl_should)
            .dispatched("fireTransition:", &TContainer::impl_fire)
            .dispatched("childTransitionDidComplete:finished:", &TContainer::impl_complete);
        // Only the two messages overridden above are exposed, so a transition's did-start moment
        // leaves no entry in the log.
        OBRegistry::shared()
            .def<TDelegate, OBObject>("TTransitionDelegate")
            .adopts("VXTransitionDelegate")
            .exposed("transitionWillStart:", &TDelegate::transitionWillStart)
            .exposed("transitionDidComplete:finished:", &TDelegate::transitionDidComplete_finished);
        return true;
    }();
    (void)once;
}

// Sets the environment's multiplier for one test.
class MultiplierScope {
public:
    // The last argument makes setenv replace a value that is already there. The destructor removes
    // the variable altogether, so scopes in one test must follow each other and not nest.
    explicit MultiplierScope(const char* value) { setenv(kVXTransitionDurationMultiplierVariable, value, 1); }
    ~MultiplierScope() { unsetenv(kVXTransitionDurationMultiplierVariable); }
};
}  // namespace

// Starts each test with controller a shown inside the container, and with b and c as loose
// controllers that have no parent yet. The queue itself has to adopt b or c when a test moves to
// them.
class VXTransitionTest : public UXToolkitTest {
protected:
    void SetUp() override {
        registerTestClasses();
        window = makeVisibleWindow({320, 480});
        container = UXViewController::makeController<TContainer>();
        window->setRootViewController(container.get());
        a = UXViewController::make();
        container->addChildViewController(a.get());
        // a is put in place by hand, without a transition, so that the first queued one has an
        // outgoing view with a full-size frame.
        a->view()->setFrame(container->view()->bounds());
        container->view()->addSubview(a->view());
        a->didMoveToParentViewController(container.get());
        b = UXViewController::make();
        c = UXViewController::make();
        commit();
    }
    // Every transition a test queued plays out before the next test.
    void TearDown() override {
        // Five seconds outlast the longest run here, the slide stretched to 3 seconds by a
        // multiplier of 10.
        OBTestPump::runFor(5);
        UXToolkitTest::TearDown();
    }
    // Builds a slide that logs its own completion. The block keeps the bare name pointer and not a
    // copy of the text, so callers must pass a string that outlives the transition; they pass
    // literals.
    Ref<VXSlideTransition> slide(const char* name, int32_t type = 1) {
        Ref<VXSlideTransition> t = VXSlideTransition::make();
        t->setIdentifier(name);
        t->setType(type);
        t->setCompletion([this, name](bool finished) { container->log.push_back(std::string("completion ") + name + (finished ? " YES" : " NO")); });
        return t;
    }
    // True only for a direct subview of the container's view; a view nested deeper does not count.
    bool shows(UXViewController* controller) const { return controller->view()->superview() == container->view(); }

    Ref<UXWindow> window;
    Ref<TContainer> container;
    Ref<UXViewController> a, b, c;
};

TEST_F(VXTransitionTest, QueuedTransitionsRunOneAfterTheOther) {
    container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), slide("one").get(), false);
    container->transitionFromViewController_toViewController_transition_reverse(b.get(), c.get(), slide("two").get(), false);
    // The count includes the transition about to run, not just those waiting behind it.
    EXPECT_EQ(container->pendingTransitions().size(), 2u);
    // Touches are blocked as soon as something is queued, before a transition has begun.
    EXPECT_FALSE(container->view()->isUserInteractionEnabled());
    // The second may rotate while the first may not: the first is the one running.
    EXPECT_FALSE(container->shouldAutorotate());
    // Gets the first transition past its parent's permission without playing its animation, so no
    // end notice is in the log yet.
    OBTestPump::drain();
    EXPECT_EQ(container->log, (std::vector<std::string>{"fire one", "should one"}));
    // One default duration ends the first slide. The superclass fires the second while still
    // handling the first's end notice, which puts "fire two" ahead of "completion one YES".
    OBTestPump::runFor(0.3);
    // The parent's end notice moves the queue on; the second begins on the next turn.
    EXPECT_EQ(container->log, (std::vector<std::string>{"fire one", "should one", "complete one YES set", "fire two",
                                                        "completion one YES", "should two"}));
    // Weaker than shows(): b is now the outgoing side of the running second transition, and only
    // its presence somewhere below the container is asserted.
    EXPECT_TRUE(b->view()->isDescendantOfView(container->view()));
    OBTestPump::runFor(0.3);
    EXPECT_EQ(container->log.back(), "completion two YES");
    EXPECT_TRUE(shows(c.get()));
    EXPECT_FALSE(shows(a.get()));
    EXPECT_FALSE(shows(b.get()));
    EXPECT_TRUE(container->pendingTransitions().empty());
    EXPECT_EQ(container->currentTransition(), nullptr);
    EXPECT_TRUE(container->view()->isUserInteractionEnabled());
    EXPECT_EQ(c->parentViewController(), container.get());
    // The outgoing controllers stay children; a container detaches them itself.
    EXPECT_EQ(a->parentViewController(), container.get());
}

// Passing no transition still goes through the queue, as a plain VXViewControllerTransition with
// animation off. The views are swapped, yet the end is reported with NO, so a false flag does not
// mean that the swap failed.
TEST_F(VXTransitionTest, NilTransitionSwapsAtOnceAndReportsUnfinished) {
    Ref<VXViewControllerTransition> queued =
        container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), nullptr, false);
    ASSERT_TRUE(queued);
    EXPECT_EQ(obClassNameOf(queued.get()), "VXViewControllerTransition");
    EXPECT_FALSE(queued->storedAnimated());
    OBTestPump::drain();
    EXPECT_EQ(container->log.back(), "complete VXViewControllerTransition NO set");
    EXPECT_TRUE(shows(b.get()));
    EXPECT_FALSE(shows(a.get()));
    // The incoming view takes over the frame of the one it replaces.
    EXPECT_EQ(b->view()->frame(), a->view()->frame());
    // The end clears the controllers and the parent.
    EXPECT_EQ(queued->fromViewController(), nullptr);
    EXPECT_EQ(queued->parentViewController(), nullptr);
}

TEST_F(VXTransitionTest, QueuedCopyIgnoresLaterEditsButSharesUserInfo) {
    Ref<VXSlideTransition> mine = slide("mine");
    mine->setUserInfoObject_forKey(1, "before");
    // The queue answers its own copy, which is the object that will run. Callers who want to
    // change a queued transition must use this result and not the one they passed in.
    Ref<VXViewControllerTransition> queued =
        container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), mine.get(), true);
    ASSERT_NE(queued.get(), mine.get());
    mine->setDuration(5);
    mine->setType(3);
    // Still the default 0.3 and not the 5 set on the caller's object after queuing.
    EXPECT_NEAR(queued->storedDuration(), 0.3, 1e-6);
    EXPECT_EQ(static_cast<VXSlideTransition*>(queued.get())->type(), 1);
    EXPECT_TRUE(queued->reverse());
    // The reverse argument is written to the copy alone.
    EXPECT_FALSE(mine->reverse());
    // User info is one store behind both objects, so this write through the copy shows up on the
    // caller's side, and the earlier "before" entry shows up on the copy.
    queued->setUserInfoObject_forKey(2, "after");
    EXPECT_EQ(mine->userInfo().dictionary()["after"].intValue(), 2);
    EXPECT_EQ(queued->userInfo().dictionary()["before"].intValue(), 1);
    // The same controller on both sides queues nothing and answers the copy.
    Ref<VXViewControllerTransition> same =
        container->_transitionFromViewController_toViewController_transition_reverse(b.get(), b.get(), mine.get(), false);
    ASSERT_TRUE(same);
    // Still one, the request from a to b; the request from b to b added nothing.
    EXPECT_EQ(container->pendingTransitions().size(), 1u);
}

TEST_F(VXTransitionTest, DurationFollowsTheEnvironmentMultiplier) {
    Ref<VXSlideTransition> plain = VXSlideTransition::make();
    // The literal equals the single-precision 0.3 widened to double, which is why an exact
    // comparison holds here while a plain 0.3 needs a tolerance.
    EXPECT_DOUBLE_EQ(plain->duration(), 0.30000001192092896);
    {
        // Zero does not make transitions instant: it is ignored like the non-numeric text below,
        // and the duration stays unscaled.
        MultiplierScope zero("0");
        EXPECT_DOUBLE_EQ(plain->duration(), 0.30000001192092896);
    }
    {
        MultiplierScope junk("fast");
        EXPECT_DOUBLE_EQ(plain->duration(), 0.30000001192092896);
    }
    // Stays in force to the end of the test, so the queued slide below is stretched as well: 0.3
    // times 10 gives 3 seconds.
    MultiplierScope ten("10");
    EXPECT_NEAR(plain->duration(), 3.0, 1e-6);
    container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), slide("slow").get(), false);
    OBTestPump::drain();
    // At 2.9 of 3 seconds the end must not have been logged; the further 0.1 brings it.
    OBTestPump::runFor(2.9);
    EXPECT_EQ(container->log.back(), "should slow");
    OBTestPump::runFor(0.1);
    EXPECT_EQ(container->log.back(), "completion slow YES");
}

TEST_F(VXTransitionTest, ParentOutsideAWindowRunsUnanimatedAndFinishesNo) {
    // With neither a window nor a superview the container cannot show an animation.
    window->setRootViewController(nullptr);
    container->view()->removeFromSuperview();
    Ref<VXViewControllerTransition> queued =
        container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), slide("away").get(), false);
    // The stored flag keeps what was asked for, while animated() also weighs where the parent is.
    // Code that reports the caller's wish reads the first; code that decides how to run reads the
    // second.
    EXPECT_TRUE(queued->storedAnimated());
    EXPECT_FALSE(queued->animated());
    OBTestPump::drain();
    // The end arrives within drain(), with no animation time played.
    EXPECT_EQ(container->log.back(), "completion away NO");
    EXPECT_TRUE(shows(b.get()));
}

TEST_F(VXTransitionTest, EndNoticesComeBeforeTheCompletionWithControllersSet) {
    // This reference keeps the delegate alive until the test has seen the last message.
    Ref<TDelegate> delegate = adopt(new TDelegate());
    delegate->log = &container->log;
    Ref<VXSlideTransition> t = slide("told");
    t->setDelegate(delegate.get());
    container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), t.get(), false);
    OBTestPump::runFor(0.3);
    // At the end the parent hears first, then the delegate, then the completion block.
    EXPECT_EQ(container->log, (std::vector<std::string>{"fire told", "should told", "delegate will told",
                                                        "complete told YES set", "delegate complete told YES",
                                                        "completion told YES"}));
}

// A refusal still yields the full set of end notices with NO, but no will-start for the delegate.
// The queue depends on the parent's notice to go on to the next entry.
TEST_F(VXTransitionTest, RefusingParentEndsTheTransitionUnfinishedAndTheQueueMovesOn) {
    Ref<TDelegate> delegate = adopt(new TDelegate());
    delegate->log = &container->log;
    Ref<VXSlideTransition> first = slide("refused");
    first->setDelegate(delegate.get());
    container->refused = "refused";
    container->transitionFromViewController_toViewController_transition_reverse(a.get(), b.get(), first.get(), false);
    // Starts from a again, because the refused transition leaves a on screen.
    container->transitionFromViewController_toViewController_transition_reverse(a.get(), c.get(), slide("next").get(), false);
    OBTestPump::drain();
    // The next transition is fired from inside the refused one's parent notice, hence before the
    // delegate and the completion block hear of the refusal.
    std::vector<std::string> expected{"fire refused",          "should refused",        "complete refused NO set",
                                      "fire next",             "delegate complete refused NO",
                                      "completion refused NO", "should next"};
    EXPECT_EQ(container->log, expected);
    OBTestPump::runFor(0.3);
    EXPECT_EQ(container->log.back(), "completion next YES");
    EXPECT_TRUE(shows(c.get()));
    EXPECT_TRUE(container->pendingTransitions().empty());
}

TEST_F(VXTransitionTest, ReversedSlideOfTypeOneEntersFromTheLeft) {
    struct Case {
        int32_t type;
        bool reverse;
        GFPoint start;  // the incoming view's first origin
    };
    // Reversing mirrors the entry side: type 1 starts at x 320 and, reversed, at -320; type 3
    // reversed starts where type 2 does going forward. Type 7 shows that an unlisted type leaves
    // the view in place.
    const Case cases[] = {{0, false, {-320, 0}}, {1, false, {320, 0}}, {1, true, {-320, 0}},
                          {2, false, {0, -480}}, {3, true, {0, -480}}, {7, false, {0, 0}}};
    for (const Case& k : cases) {
        // Outgoing controllers stay children, so the last child is the one the previous round
        // brought in, or a in the first round.
        Ref<UXViewController> from = container->childViewControllers().back();
        Ref<UXViewController> to = UXViewController::make();
        Ref<VXSlideTransition> t = slide("slide", k.type);
        GFPoint seen{-1, -1};
        t->setSetup([&](VXTransition*) {});
        t->setAnimationsBlock([&] { seen = to->view()->layer()->presentationLayer()->position(); });
        (void)seen;
        container->transitionFromViewController_toViewController_transition_reverse(from.get(), to.get(), t.get(), k.reverse);
        OBTestPump::drain();
        GFPoint shown = to->view()->layer()->presentationLayer()->position();
        // A layer's position is its centre, so half the 320 by 480 size is added to the origin:
        // type 1 begins at 320 + 160 = 480, and reversed at -320 + 160 = -160.
        EXPECT_NEAR(shown.x, k.start.x + 160, 0.5) << "type " << k.type << " reverse " << k.reverse;
        EXPECT_NEAR(shown.y, k.start.y + 240, 0.5) << "type " << k.type << " reverse " << k.reverse;
        OBTestPump::runFor(0.3);
        EXPECT_EQ(to->view()->frame(), (GFRect{{0, 0}, {320, 480}}));
        EXPECT_EQ(from->view()->alpha(), 1);
    }
}

TEST_F(VXTransitionTest, RolesAndSnapshots) {
    Ref<VXViewControllerTransition> t = VXCrossfadeTransition::make();
    t->setParentViewController(container.get());
    t->setFromViewController(a.get());
    t->setToViewController(b.get());
    Ref<UXViewController> grandchild = UXViewController::make();
    c->addChildViewController(grandchild.get());
    container->addChildViewController(c.get());
    // a is also a child of the container, yet it gets the outgoing role: being one of the two
    // sides outranks belonging to the parent.
    EXPECT_EQ(t->roleForViewController(a.get()), VXTransitionRoleOutgoing);
    EXPECT_EQ(t->roleForViewController(b.get()), VXTransitionRoleIncoming);
    EXPECT_EQ(t->roleForViewController(container.get()), VXTransitionRoleParent);
    // A descendant of the parent counts as parent too, here two levels down through c; an
    // unrelated controller and null get no role.
    EXPECT_EQ(t->roleForViewController(grandchild.get()), VXTransitionRoleParent);
    EXPECT_EQ(t->roleForViewController(UXViewController::make().get()), VXTransitionRoleNone);
    EXPECT_EQ(t->roleForViewController(nullptr), VXTransitionRoleNone);

    t->setUseSnapshots(true);
    UXImageView* first = t->fromViewSnapshot();
    ASSERT_TRUE(first);
    // With snapshots on, fromView() answers the image view instead of the controller's real view.
    EXPECT_EQ(t->fromView(), first);
    EXPECT_EQ(first->frame(), a->view()->frame());
    // Holding the old snapshot keeps its address from being reused, so the inequality below really
    // proves that a new one was made.
    Ref<UXImageView> kept(first);
    // Setting the value it already has keeps the cached snapshot; the change to true drops it.
    t->setReverse(false);
    EXPECT_EQ(t->fromViewSnapshot(), first);
    t->setReverse(true);
    EXPECT_NE(t->fromViewSnapshot(), kept.get());
    // A view of no size gives no snapshot.
    b->view()->setFrame(GFRectZero);
    EXPECT_EQ(t->toViewSnapshot(), nullptr);
    EXPECT_NE(t->description().find("\nfromViewController:"), std::string::npos);
}

TEST_F(VXTransitionTest, MissingPartsAreReported) {
    // Has to exist before the calls below, since it collects the assertion messages they raise.
    OBAssertionCapture capture;
    Ref<VXViewControllerTransition> t = VXViewControllerTransition::make();
    t->beginTransition();
    EXPECT_TRUE(capture.contains("self.fromViewController"));
    // A plain transition has no from or to side, so its parent is the first thing it reports.
    Ref<VXTransition> bare = VXTransition::transition();
    bare->beginTransition();
    EXPECT_TRUE(capture.contains("self.parentViewController"));
}
