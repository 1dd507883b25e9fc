/*
 * Checks scene nodes through their public calls: transforms, bounding boxes, cloning, refused
 * input, keyed animations, transactions and animations loaded with a scene. Animation tests step
 * the shared clock by hand, then read presentation nodes, whose values follow the animations while
 * the model values stay put. Tests that provoke refusals first open an OBAssertionCapture and
 * count its reports. TIdleTurn chains two animations through its stop callback, which is
 * registered by selector name before a test body runs.
 */
#include "platform/scene/SNNode.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/scene/SNCamera.h"
#include "platform/scene/SNGeometry.h"
#include "platform/scene/SNScene.h"
#include "platform/scene/SNSceneSource.h"
#include "platform/scene/SNTestScenes.h"
#include "platform/scene/SNTransaction.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

void expectMatrixNear(const SNMatrix4& a, const SNMatrix4& b, float tolerance = 1e-5f) {
    // The index printed on a mismatch points into m, where 12 to 14 hold the translation.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// The three low bits of i pick the signs of x, y and z, so i = 5 gives (0.5, -0.5, 0.5). The only
// triangle lies in the face z = -0.5; a bounding box that reaches z = 0.5 therefore has to come
// from the positions and not from the indices.
Ref<SNGeometry> unitBox() {
    std::vector<SNVector3> p;
    for (int i = 0; i < 8; ++i) p.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    return SNGeometry::geometryWithPositions_indices(p, {0, 1, 2});
}

// The idle turn built from the kit's pieces: a quarter turn about y with ease-in over 7.5 s, kept at
// its end; when it finishes, an endless turn from 0.8° further on, one turn every 15 s.
class TIdleTurn : public OBObject {
public:
    static constexpr double easeInDuration = 7.499999999999999;
    static constexpr double extra = 0.013962634015954637;  // 0.8°
    // Weak, so that the delegate does not keep the node alive; the callback locks it and gives up
    // if the node is gone.
    Weak<SNNode> node;
    int stops = 0;

    void start(SNNode* n) {
        node = Weak<SNNode>(n);
        SNTransaction::begin();
        Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("rotation");
        // No from value is set, so the turn starts at the node's own rotation, angle 0 for a new
        // node.
        a->setToValue(obBox(SNVector4{0, 1, 0, float(pi / 2)}));
        a->setDuration(easeInDuration);
        a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn));
        // The finished animation has to stay under its key, because the callback looks it up there
        // and reads the angle it still shows.
        a->setRemovedOnCompletion(false);
        a->setFillMode(std::string(UXFillModeBoth));
        // Set before the animation is added: the node runs a copy, so later changes to this object
        // would not reach it.
        a->setDelegate(Ref<OBObject>(this));
        n->addAnimation_forKey(a.get(), "easeIn");
        SNTransaction::commit();
    }
    // Counts each stop, even one that did not finish, and starts the endless turn only if the
    // animation that ended is the one still held under "easeIn". That comparison is by identity
    // with the node's running copy, not with the object made in start.
    void animationDidStop_finished(UXAnimation* animation, bool finished) {
        ++stops;
        Ref<SNNode> n = node.lock();
        if (!finished || !n || n->animationForKey("easeIn").get() != animation) return;
        // Read before the removal below. Once "easeIn" is gone the node shows its model angle 0
        // again, and the endless turn would begin at 0.8° instead of 90.8°.
        SNVector4 r = n->presentationNode()->rotation();
        n->removeAnimationForKey("easeIn");
        double from = double(r.w) + extra;
        Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("rotation");
        a->setFromValue(obBox(SNVector4{r.x, r.y, r.z, float(from)}));
        // A full 2π about the same axis ends in the orientation it began with, so the repeats join
        // without a jump; over 15 s that makes 24° a second.
        a->setToValue(obBox(SNVector4{r.x, r.y, r.z, float(from + 2 * pi)}));
        a->setDuration(15);
        a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
        a->setRepeatCount(HUGE_VALF);
        n->addAnimation_forKey(a.get(), "continuous");
    }
};

void registerTestClasses() {
    // The static's initialiser runs on the first call alone, so SetUp can call this before each
    // test without defining the class twice.
    static bool once = [] {
        OBRegistry::shared().def<TIdleTurn, OBObject>("TIdleTurn").exposed("animationDidStop:finished:",
                                                                            &TIdleTurn::animationDidStop_finished);
        return true;
    }();
    (void)once;
}

class SNNodeTest : public UXToolkitTest {
protected:
    void SetUp() override { registerTestClasses(); }
    // Takes a step, not a point in time; tests that list absolute times subtract what has already
    // passed.
    void advance(double seconds) { OBClock::shared().advance(seconds); }
};

}  // namespace

TEST_F(SNNodeTest, WorldTransformsAgreeWithAPlainMatrixProduct) {
    struct Level {
        SNVector3 t;
        SNVector4 r;
        SNVector3 s;
    };
    // The scales are partly non-uniform and the last axis has a length of about 0.71, so neither
    // uniform scale nor unit axes are taken for granted.
    const Level levels[] = {{{1, 2, 3}, {0, 1, 0, 0.7f}, {2, 2, 2}},
                            {{0, -1, 0.5f}, {1, 0, 0, -1.2f}, {1, 0.5f, 3}},
                            {{4, 0, 0}, {0.3f, 0.4f, 0.5f, 2.5f}, {0.25f, 1, 1}}};
    Ref<SNNode> root = SNNode::node();
    SNNode* parent = root.get();
    // The running product relies on a default matrix being the identity.
    SNMatrix4 expected;
    for (const auto& l : levels) {
        Ref<SNNode> n = SNNode::node();
        n->setPosition(l.t);
        n->setRotation(l.r);
        n->setScale(l.s);
        ASSERT_TRUE(parent->addChildNode(n.get()));
        parent = n.get();
        // Scale applies first, then rotation, then translation; another order would give a
        // different matrix for these levels.
        SNMatrix4 local = SNMatrix4Multiply(SNMatrix4MakeTranslation(l.t),
                                            SNMatrix4Multiply(SNMatrix4MakeRotation(l.r), SNMatrix4MakeScale(l.s)));
        expected = SNMatrix4Multiply(expected, local);
    }
    expectMatrixNear(parent->worldTransform(), expected);
    // A point at the leaf lands where the product sends it.
    SNVector3 p = SNMatrix4TransformPoint(parent->worldTransform(), {1, 1, 1});
    SNVector3 q = SNMatrix4TransformPoint(expected, {1, 1, 1});
    EXPECT_NEAR(p.x, q.x, 1e-4);
    EXPECT_NEAR(p.y, q.y, 1e-4);
    EXPECT_NEAR(p.z, q.z, 1e-4);
    // Setting a matrix takes it apart into the same position, rotation and scale.
    Ref<SNNode> copy = SNNode::node();
    // Uses the leaf's local transform, because the world matrix has shear (a rotation below the
    // scale 1, 0.5, 3) and setTransform would keep only the nearest rotation and scale.
    ASSERT_TRUE(copy->setTransform(parent->transform()));
    expectMatrixNear(copy->transform(), parent->transform());
}

TEST_F(SNNodeTest, SubtreeBoundingBoxesGoThroughTheChildrensTransforms) {
    Ref<SNNode> group = SNNode::node();
    EXPECT_FALSE(group->subtreeBoundingBox().valid);
    EXPECT_EQ(group->subtreeBoundingBox().centre(), (SNVector3{0, 0, 0}));  // an empty scene's centre is the origin
    Ref<SNNode> a = SNNode::nodeWithGeometry(unitBox().get());
    Ref<SNNode> b = SNNode::nodeWithGeometry(unitBox().get());
    b->setPosition({3, 0, 0});
    b->setScale({2, 2, 2});
    Ref<SNNode> c = SNNode::nodeWithGeometry(unitBox().get());
    c->setPosition({0, 0, -1});  // in b's space: scaled by b
    group->addChildNode(a.get());
    group->addChildNode(b.get());
    b->addChildNode(c.get());
    SNBox box = group->subtreeBoundingBox();
    // In the group's space b spans x 2 to 4 and y and z -1 to 1. The centre of c lands at z = -1 *
    // 2 = -2 with half size 1, hence -3. Only the minimum x of -0.5 comes from a.
    EXPECT_EQ(box.min, (SNVector3{-0.5f, -1, -3}));
    EXPECT_EQ(box.max, (SNVector3{4, 1, 1}));
    EXPECT_EQ(a->boundingBox().max, (SNVector3{0.5f, 0.5f, 0.5f}));
}

TEST_F(SNNodeTest, ACloneIsIndependentAndSharesGeometry) {
    Ref<SNNode> root = SNNode::node();
    Ref<SNNode> eye = SNNode::node();
    eye->setName("eye");
    eye->setCamera(SNCamera::camera());
    Ref<SNNode> thing = SNNode::nodeWithGeometry(unitBox().get());
    root->addChildNode(eye.get());
    eye->addChildNode(thing.get());

    Ref<SNNode> copy = root->clone();
    ASSERT_EQ(copy->childNodes().size(), 1u);
    SNNode* eyeCopy = copy->childNodes()[0].get();
    ASSERT_EQ(eyeCopy->childNodes().size(), 1u);
    SNNode* thingCopy = eyeCopy->childNodes()[0].get();
    EXPECT_EQ(eyeCopy->parentNode(), copy.get());
    EXPECT_EQ(thingCopy->geometry(), thing->geometry());
    EXPECT_NE(eyeCopy->camera(), eye->camera());
    // Changes the copy in three ways, by position, camera and child list; the checks below then
    // look for any trace of them in the source tree.
    eyeCopy->setPosition({9, 9, 9});
    eyeCopy->camera()->setYFov(20);
    thingCopy->removeFromParentNode();
    EXPECT_EQ(eye->position(), (SNVector3{0, 0, 0}));
    EXPECT_EQ(eye->camera()->yFov(), SNCamera::defaultFieldOfView);
    EXPECT_EQ(eye->childNodes().size(), 1u);
    EXPECT_EQ(root->childNodesWithCamera().size(), 1u);
    EXPECT_TRUE(root->childNodesWithGeometry().empty());  // direct children only
}

TEST_F(SNNodeTest, CyclesDeepNestingAndValuesThatAreNotFiniteAreRefused) {
    OBAssertionCapture capture;
    Ref<SNNode> a = SNNode::node(), b = SNNode::node();
    a->addChildNode(b.get());
    EXPECT_FALSE(b->addChildNode(a.get()));
    EXPECT_FALSE(a->addChildNode(a.get()));
    Ref<SNNode> top = SNNode::node();
    SNNode* last = top.get();
    // The top node has no parent, so 256 nodes fit below it and the chain holds 257; the next
    // child is refused.
    for (size_t i = 0; i < SNNode::maximumDepth; ++i) {
        Ref<SNNode> n = SNNode::node();
        ASSERT_TRUE(last->addChildNode(n.get()));
        last = n.get();
    }
    EXPECT_FALSE(last->addChildNode(SNNode::node().get()));
    // One report each for the ancestor, the node itself and the chain that is too deep. The
    // refused values further down come after this count.
    EXPECT_EQ(capture.reports().size(), 3u);
    EXPECT_TRUE(std::isfinite(last->worldTransform().m[0]));

    // A valid position goes in first, so that the refused one can be seen to leave it alone.
    b->setPosition({1, 2, 3});
    b->setPosition({std::nanf(""), 0, 0});
    b->setRotation({0, 1, 0, INFINITY});
    EXPECT_EQ(b->position(), (SNVector3{1, 2, 3}));
    EXPECT_EQ(b->rotation(), (SNVector4{0, 1, 0, 0}));
    SNMatrix4 bad;
    bad.m[5] = std::nanf("");
    EXPECT_FALSE(b->setTransform(bad));
    // A y scale of 0 flattens an axis, so no rotation could be recovered from the matrix.
    EXPECT_FALSE(b->setTransform(SNMatrix4MakeScale({1, 0, 1})));
}

TEST_F(SNNodeTest, PresentationNodeShowsAnimatedValuesAtMediaTimes) {
    Ref<SNNode> parent = SNNode::node();
    Ref<SNNode> n = SNNode::node();
    parent->addChildNode(n.get());
    n->setPosition({0, 0, 5});
    Ref<UXBasicAnimation> slide = UXBasicAnimation::animationWithKeyPath("position");
    slide->setFromValue(obBox(SNVector3{0, 0, 0}));
    slide->setToValue(obBox(SNVector3{10, 0, 0}));
    slide->setDuration(2);
    n->addAnimation_forKey(slide.get(), "slide");
    Ref<UXBasicAnimation> turn = UXBasicAnimation::animationWithKeyPath("rotation");
    turn->setFromValue(obBox(SNVector4{0, 1, 0, 0}));
    turn->setToValue(obBox(SNVector4{0, 1, 0, float(pi)}));
    turn->setDuration(4);
    parent->addAnimation_forKey(turn.get(), "turn");
    // Only the node's own key is listed; "turn" runs on the parent.
    EXPECT_EQ(n->animationKeys(), std::vector<std::string>{"slide"});

    struct Step {
        double at;
        float x, angle;
    };
    // At 0.5 s the slide shows 10 * 0.5 / 2 = 2.5 and the turn π * 0.5 / 4 = π/8. At 2.5 s the
    // slide is over, so x is the model's 0, while the turn has reached 5π/8.
    const Step steps[] = {{0.5, 2.5f, float(pi / 8)}, {1, 5, float(pi / 4)}, {2.5, 0, float(pi * 5 / 8)}};
    double done = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        advance(s.at - done);
        done = s.at;
        Ref<SNNode> p = n->presentationNode();
        EXPECT_TRUE(p->isPresentationNode());
        // After its end the slide is removed and the model value shows again.
        EXPECT_NEAR(p->position().x, s.x, 1e-5);
        EXPECT_NEAR(parent->presentationNode()->rotation().w, s.angle, 1e-5);
        // The parent has nothing but its turn, so its presented rotation times the child's local
        // transform is the whole world matrix.
        SNMatrix4 world = SNMatrix4Multiply(SNMatrix4MakeRotation({0, 1, 0, s.angle}), p->transform());
        expectMatrixNear(p->worldTransform(), world);
    }
    EXPECT_TRUE(n->animationKeys().empty());
    EXPECT_EQ(n->position(), (SNVector3{0, 0, 5}));  // the model never moved
}

TEST_F(SNNodeTest, TransactionCompletesWhenItsAnimationsStopAndGivesThemItsDuration) {
    Ref<SNNode> n = SNNode::node();
    bool completed = false;
    SNTransaction::begin();
    SNTransaction::setAnimationDuration(2);
    SNTransaction::setCompletionBlock([&] { completed = true; });
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("scale");
    a->setToValue(obBox(SNVector3{3, 3, 3}));
    // The animation has no duration of its own and takes the transaction's 2 s; after 1 s the
    // scale is halfway from 1 to 3.
    n->addAnimation_forKey(a.get(), "grow");
    SNTransaction::commit();
    advance(1);
    EXPECT_NEAR(n->presentationNode()->scale().x, 2, 1e-5);
    EXPECT_FALSE(completed);
    advance(1.1);
    OBTestPump::drain();
    EXPECT_TRUE(completed);

    // Timing that is not a number is refused.
    OBAssertionCapture capture;
    // The same object can be used again because the node ran a copy. No key is left afterwards:
    // "grow" went when it ended and "broken" was never added.
    a->setDuration(std::nan(""));
    n->addAnimation_forKey(a.get(), "broken");
    EXPECT_TRUE(n->animationKeys().empty());
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST_F(SNNodeTest, IdleTurnEasesInAQuarterTurnThenTurnsOnFromPointEightDegreesFurther) {
    Ref<SNNode> group = SNNode::node();
    Ref<TIdleTurn> idle = adopt(new TIdleTurn());
    idle->start(group.get());
    auto easeIn = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn);
    auto angleAt = [&](double t) {
        // Relies on media time standing at 1000 when the test starts. The step is t less the time
        // elapsed, so calls must come with rising t.
        advance(t - (UXCurrentMediaTime() - 1000));
        SNVector4 r = group->presentationNode()->rotation();
        EXPECT_NEAR(r.y, 1, 1e-6);
        return double(r.w);
    };
    EXPECT_NEAR(angleAt(0), 0, 1e-6);
    EXPECT_NEAR(angleAt(3.75), pi / 2 * easeIn->valueAtTime(3.75 / TIdleTurn::easeInDuration), 1e-5);
    EXPECT_NEAR(angleAt(7.4), pi / 2 * easeIn->valueAtTime(7.4 / TIdleTurn::easeInDuration), 1e-5);
    // 7.5 s lies just past the ease-in's duration, so the callback has already swapped the
    // animations and the angle includes the extra 0.8°.
    double atEnd = angleAt(7.5);
    EXPECT_EQ(group->animationKeys(), std::vector<std::string>{"continuous"});
    EXPECT_NEAR(atEnd, pi / 2 + TIdleTurn::extra, 1e-4);
    const double degree = pi / 180;
    EXPECT_NEAR(angleAt(8.5), pi / 2 + 0.8 * degree + 24 * degree, 1e-4);
    EXPECT_NEAR(angleAt(17.5), pi / 2 + 0.8 * degree + 240 * degree, 1e-4);
    // It repeats for ever: after a whole turn it is back where it started the turn.
    EXPECT_NEAR(angleAt(7.5 + 15 + 1), pi / 2 + 0.8 * degree + 24 * degree, 1e-4);
    EXPECT_EQ(idle->stops, 1);
    // Removing it keeps nothing animated; the delegate of the endless turn is not told.
    group->removeAnimationForKey("continuous");
    EXPECT_TRUE(group->animationKeys().empty());
}

TEST_F(SNNodeTest, EmbeddedAnimationsPlayAndPause) {
    std::string folder = root.path() + "/scene";
    std::filesystem::create_directories(folder);
    SNTestAnimatedScene().write(folder + "/animated.gltf");
    Ref<OBError> error;
    Ref<SNScene> scene = SNSceneSource::sceneSourceWithURL_options(OBURL::fileURLWithPath(folder + "/animated.gltf").get(), {})
                             ->sceneWithOptions_error({}, &error);
    ASSERT_TRUE(scene);
    // The raw pointer outlives the returned reference because the scene's tree owns the node.
    SNNode* box = scene->rootNode()->childNodeWithName_recursively("box", true).get();
    ASSERT_TRUE(box);
    EXPECT_TRUE(scene->isPaused());
    advance(1);
    EXPECT_NEAR(box->presentationNode()->rotation().w, 0, 1e-6);  // not played yet
    scene->play();
    advance(1);  // half of the two-second quarter turn
    EXPECT_NEAR(box->presentationNode()->rotation().w, pi / 4, 1e-4);
    scene->pause();
    advance(5);
    EXPECT_NEAR(box->presentationNode()->rotation().w, pi / 4, 1e-4);
    scene->play();
    advance(0.5);
    // Only played time counts: 1 s before the pause and 0.5 s after it make 1.5 of 2 s, or 67.5°.
    // The second before play and the five paused seconds add nothing.
    EXPECT_NEAR(box->presentationNode()->rotation().w, pi * 3 / 8, 1e-4);
    EXPECT_EQ(box->rotation().w, 0);
}
