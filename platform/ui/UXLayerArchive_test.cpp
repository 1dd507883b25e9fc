/*
 * Exercises layer-tree archives from both sides: sound trees must survive writing and reading, and
 * damaged or oversized ones must give no archive and an error. The fixture builds a rich tree,
 * archives it, and turns the bytes into a property list and back, so a test can alter single
 * entries of the "$objects" table. In that table an object refers to another by index, so tests
 * append entries and redirect references without moving existing ones. The file tests go through
 * the byte cache kept by path, which outlives a single read and is cleared explicitly where the
 * file itself matters.
 */
#include "platform/ui/UXLayerArchive.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBackdropLayer.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXSpringAnimation.h"
#include "platform/ui/UXTesting.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The helpers are static and keep no state; the tests chain them as everything(), archived(),
// plistOf(), a change to the table, dataOf(), then a read. EXPECT is used in those that return a
// value, because a fatal ASSERT needs a function returning void.
class UXLayerArchiveTest : public UXToolkitTest {
protected:
    // A tree with every archived class in it.
    static Ref<UXLayer> everything() {
        // Tests rely on this layout: the shape is sublayer 0, the gradient sublayer 1 and the
        // backdrop the mask. The names "root" and "child" are how layerNamed finds the two layers
        // in the archived table.
        Ref<UXLayer> root = UXLayer::make();
        root->setName("root");
        root->setBounds({{0, 0}, {40, 30}});
        root->setDuration(2);
        root->setTransform(UXTransform3DMakeRotation(0.5, 0, 1, 0));
        root->setBackgroundColor(GFColor::makeRGB(0.25, 0.5, 0.75, 1));
        // The left column of the 2 by 2 image is red over its full height, so pixel (0, 0) is red
        // whichever way the vertical axis runs.
        root->setContents(GFImage::makeByDrawing({2, 2}, 1, true, [](GFContext& c) {
            c.setFillColor(GFColor::makeRGB(1, 0, 0));
            c.fillRect({{0, 0}, {1, 2}});
        }));
        // A filter nested in a layer brings a further archived class into the tree, and its
        // UXColor input makes the filter's own encoding translate a value.
        Ref<UXLayerFilter> dim = UXLayerFilter::filterWithType(std::string(UXFilterMultiplyColor));
        dim->setName("dim");
        dim->setInput_forKey(OBValue(UXColor::colorWithWhite_alpha(0.4, 1)), "inputColor");
        root->setFilters(OBValue(OBArray{OBValue(dim)}));
        Ref<UXShapeLayer> shape = UXShapeLayer::make();
        shape->setName("child");
        shape->setPath(GFPath::makeWithEllipseInRect({{0, 0}, {10, 10}}));
        shape->setStrokeColor(GFColor::makeRGB(0, 1, 0));
        shape->setLineDashPattern(OBValue(OBArray{OBValue(2.0), OBValue(1.0)}));
        root->addSublayer(shape.get());
        Ref<UXGradientLayer> gradient = UXGradientLayer::make();
        gradient->setColors(OBValue(OBArray{OBValue(GFColor::black()), OBValue(GFColor::white())}));
        root->addSublayer(gradient.get());
        Ref<UXBackdropLayer> backdrop = UXBackdropLayer::make();
        backdrop->setBlurRadius(4);
        root->setMask(backdrop);

        // Paths as keyframe values take the special route for paths inside an animation, besides
        // the one set directly on the shape layer.
        Ref<UXKeyframeAnimation> keys = UXKeyframeAnimation::animationWithKeyPath("path");
        keys->setValues({OBValue(GFPath::makeWithRect({{0, 0}, {1, 1}})), OBValue(GFPath::makeWithRect({{0, 0}, {2, 2}}))});
        keys->setKeyTimes({OBValue(0.0), OBValue(1.0)});
        keys->setTimingFunctions({UXMediaTimingFunction::functionWithControlPoints(0.1f, 0.2f, 0.3f, 1)});
        keys->setBeginTime(0.5);
        Ref<UXSpringAnimation> spring = UXSpringAnimation::animationWithKeyPath("position.x");
        spring->setToValue(OBValue(5.0));
        spring->setDamping(7);
        Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
        // The order counts: the round-trip test expects the keyframe animation as member 0 and the
        // spring as member 1.
        group->setAnimations({keys, spring});
        group->setDuration(1);
        group->setAutoreverses(true);
        shape->addAnimation_forKey(group.get(), "group");
        Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
        fade->setFromValue(OBValue(0.0));
        fade->setFillMode(std::string(UXFillModeBoth));
        root->addAnimation_forKey(fade.get(), "fade");
        Ref<UXLayerTransition> transition = UXLayerTransition::animation();
        transition->setStartProgress(0.25f);
        gradient->addAnimation_forKey(transition.get(), "transition");
        return root;
    }
    // The geometry flag is fixed to true, so a reader that left it at its default of false would
    // be noticed. A failed write is reported here and yields empty data, so the calling test
    // carries on.
    static OBData archived(UXLayer* root, OBDictionary published = {}) {
        Ref<OBError> error;
        auto data = UXLayerArchive::dataWithRootLayer_geometryFlipped_publishedObjects(root, true, published, &error);
        EXPECT_TRUE(data) << (error ? error->description() : "");
        return data ? *data : OBData();
    }
    // The archive as a property list, to tamper with.
    static OBValue plistOf(const OBData& data) {
        // Parsing as a plain property list does not rebuild any layer, so the raw table with its
        // references stays visible and editable.
        return OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr);
    }
    // The result is dereferenced directly, so the changed list must still consist of property list
    // values; only its meaning as an archive may be broken.
    static OBData dataOf(const OBValue& plist) {
        return *OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    }
    // Precondition: the value is a reference into the table. Its number is the index of the object
    // it stands for.
    static uint64_t uid(const OBValue& v) { return v.objectAs<OBPropertyListUID>()->value(); }
    // The index in "$objects" of the layer with the name.
    static size_t layerNamed(const OBArray& objects, const std::string& name) {
        // Names are stored as references, so each candidate's "name" is followed to its string
        // before comparing. Filters write a "name" as well, so a name looked up here must not also
        // belong to a filter.
        for (size_t i = 0; i < objects.size(); ++i) {
            const OBValue& o = objects[i];
            if (o.isDictionary() && o.dictionary().contains("name") &&
                objects[uid(o.dictionary()["name"])].isString() && objects[uid(o.dictionary()["name"])].stringValue() == name)
                return i;
        }
        ADD_FAILURE() << "no layer " << name;
        return 0;
    }
    // Both halves matter: no archive may come back, and the caller must be told through the error.
    static void expectNothing(const OBData& data) {
        Ref<OBError> error;
        EXPECT_FALSE(UXLayerArchive::archiveWithData_error(data, &error));
        EXPECT_TRUE(error);
    }
};

}  // namespace

TEST_F(UXLayerArchiveTest, EveryClassRoundTrips) {
    Ref<UXLayer> root = everything();
    OBDictionary published;
    // The published objects are the very ones in the tree. After reading, "child" must again be
    // the same object as sublayer 0, not an equal copy, which the pointer comparison below checks.
    published.set("child", OBValue(root->sublayers()[0]));
    published.set("fade", OBValue(root->animationForKey("fade")));
    OBData data = archived(root.get(), published);
    Ref<OBError> error;
    Ref<UXLayerArchive> archive = UXLayerArchive::archiveWithData_error(data, &error);
    ASSERT_TRUE(archive) << (error ? error->description() : "");
    // Written again, the tree gives the same bytes: nothing was lost or changed.
    EXPECT_EQ(archived(archive->rootLayer().get(), archive->publishedObjects()), data);
    Ref<UXLayer> back = archive->rootLayer();
    EXPECT_TRUE(archive->isGeometryFlipped());
    EXPECT_DOUBLE_EQ(back->duration(), 2);
    EXPECT_TRUE(obCast<UXShapeLayer>(back->sublayers()[0]));
    EXPECT_TRUE(obCast<UXGradientLayer>(back->sublayers()[1]));
    EXPECT_TRUE(obCast<UXBackdropLayer>(back->mask()));
    EXPECT_EQ(archive->publishedObjectWithKey("child").get(), back->sublayers()[0].get());
    auto group = obCast<UXAnimationGroup>(back->sublayers()[0]->animationForKey("group"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->animations().size(), 2u);
    auto keys = obCast<UXKeyframeAnimation>(group->animations()[0]);
    ASSERT_TRUE(keys);
    EXPECT_DOUBLE_EQ(keys->beginTime(), 0.5);
    EXPECT_TRUE(keys->values()[1].objectAs<GFPath>());
    EXPECT_DOUBLE_EQ(obCast<UXSpringAnimation>(group->animations()[1])->damping(), 7);
    EXPECT_FLOAT_EQ(obCast<UXLayerTransition>(back->sublayers()[1]->animationForKey("transition"))->startProgress(), 0.25f);
    Ref<UXImage> picture = obCast<UXImage>(back->contents());  // drawing images come back as toolkit images
    ASSERT_TRUE(picture);
    EXPECT_TRUE(gfPixelNear(*picture->gfImage(), 0, 0, {255, 0, 0, 255}));
}

TEST_F(UXLayerArchiveTest, HostileArchivesBuildNothing) {
    OBData data = archived(everything().get());
    expectNothing(OBData(data.bytes(), data.size() / 2));  // cut
    expectNothing(OBData::fromString("not an archive at all"));

    // Starts from the untouched bytes at each call, so one alteration does not carry over into the
    // next case. The table is changed as a copy and put back under "$objects", while the other
    // top-level entries stay as they were.
    auto tampered = [&](const std::function<void(OBArray&)>& change) {
        OBValue plist = plistOf(data);
        OBArray objects = plist.dictionary()["$objects"].array();
        change(objects);
        OBDictionary top = plist.dictionary();
        top.set("$objects", OBValue(std::move(objects)));
        return dataOf(OBValue(std::move(top)));
    };
    // A child whose sublayers lead back to the root: a cycle.
    expectNothing(tampered([&](OBArray& objects) {
        size_t root = layerNamed(objects, "root"), child = layerNamed(objects, "child");
        // Copying the root's own list keeps its remaining entries valid for a list; only the
        // members change. The root's original list must stay intact, since it is what leads the
        // reader to the child.
        OBDictionary list = objects[uid(objects[root].dictionary()["sublayers"])].dictionary();
        list.set("OB.objects", OBValue(OBArray{OBValue(OBPropertyListUID::make(root))}));
        objects.push_back(OBValue(std::move(list)));
        OBDictionary c = objects[child].dictionary();
        // The new list was just appended, so its index is the size minus one. Appending leaves the
        // earlier indexes, root and child among them, unchanged.
        c.set("sublayers", OBValue(OBPropertyListUID::make(objects.size() - 1)));
        objects[child] = OBValue(std::move(c));
    }));
    // A class outside the list.
    expectNothing(tampered([](OBArray& objects) {
        // Instances refer to a shared class description, so renaming that one entry changes the
        // class of the objects using it. The list in "$classes" is replaced too, so that the name
        // and the chain of classes agree.
        for (OBValue& o : objects)
            if (o.isDictionary() && o.dictionary().contains("$classname") && o.dictionary()["$classname"].stringValue() == "UXShapeLayer") {
                OBDictionary d = o.dictionary();
                d.set("$classname", OBValue("OBBundle"));
                d.set("$classes", OBValue(OBArray{OBValue("OBBundle"), OBValue("OBObject")}));
                o = OBValue(std::move(d));
            }
    }));
    // Wrong kinds: the sublayers a colour list, the animation keys unpaired.
    OBDictionary rootDict;
    // Written by the ordinary archiver, so the container is well formed and the refusal has to
    // come from the kind of the root layer.
    rootDict.set("rootLayer", OBValue("a string"));
    expectNothing(*OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(rootDict), true, nullptr));
    expectNothing(tampered([](OBArray& objects) {
        size_t child = layerNamed(objects, "child");
        OBDictionary c = objects[child].dictionary();
        // The copied value is a reference, so "animationKeys" now leads to the string "child".
        c.set("animationKeys", c["name"]);  // a string, not a list
        objects[child] = OBValue(std::move(c));
    }));
}

TEST_F(UXLayerArchiveTest, FilesAreReadOnceAndGiveFreshTrees) {
    // Here root is the fixture's directory; in the round-trip test a local layer hides that name.
    std::string path = root.path() + "/cloud.caar";
    OBData data = archived(everything().get());
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.bytes()), std::streamsize(data.size()));
    Ref<UXLayerArchive> first = UXLayerArchive::archiveWithContentsOfFile_error(path, nullptr);
    ASSERT_TRUE(first);
    std::ofstream(path, std::ios::trunc).write("x", 1);  // kept bytes win over the file now
    Ref<UXLayerArchive> second = UXLayerArchive::archiveWithContentsOfFile_error(path, nullptr);
    ASSERT_TRUE(second);
    EXPECT_NE(first->rootLayer().get(), second->rootLayer().get());
    // With the cache emptied the path is read again and now holds the single byte "x", which is no
    // archive. Without this call the kept bytes would still give a tree.
    UXLayerArchive::clearByteCache();
    Ref<OBError> error;
    EXPECT_FALSE(UXLayerArchive::archiveWithContentsOfFile_error(path, &error));
    EXPECT_FALSE(UXLayerArchive::archiveWithContentsOfFile_error(root.path() + "/missing.caar", &error));
    EXPECT_EQ(error->domain(), UXLayerArchiveErrorDomain);
}

// A folder, a FIFO with nobody writing and a file past the limit are refused without being read.
TEST_F(UXLayerArchiveTest, OnlyRegularFilesWithinTheLimitAreRead) {
    // Opening a FIFO for reading in the ordinary blocking way waits for a writer, so a reader that
    // did not check the kind of file first would hang this test.
    const std::string fifo = root.path() + "/pipe.caar", large = root.path() + "/large.caar";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(large).close();
    // truncate needs an existing file, hence the empty one made before. It extends it to 16777217
    // bytes, one more than the limit of 16 × 2^20 = 16777216, without writing that much data.
    ASSERT_EQ(::truncate(large.c_str(), off_t(UXLayerArchive::maximumBytes) + 1), 0);
    // The codes tell the reasons apart: 4 for something that is not a regular file, 1 for a file
    // past the size limit.
    const std::pair<std::string, int64_t> cases[] = {{root.path(), 4}, {fifo, 4}, {large, 1}};
    for (const auto& [path, code] : cases) {
        Ref<OBError> error;
        EXPECT_FALSE(UXLayerArchive::archiveWithContentsOfFile_error(path, &error)) << path;
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->code(), code) << path;
    }
}

// Group k lists group k−1 twice: copied member by member it would hold 2^k animations.
TEST_F(UXLayerArchiveTest, SharedGroupsCountAtEveryDepthBeforeAnythingIsCopied) {
    Ref<UXLayer> top = UXLayer::make();
    Ref<UXLayer> child = UXLayer::make();
    child->setName("child");
    top->addSublayer(child.get());
    // The starting group counts as 2 animations, itself and its one member, which is where the 3 ×
    // 2^k − 1 used below begins at k = 0.
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations({UXBasicAnimation::animationWithKeyPath("opacity")});
    top->addAnimation_forKey(group.get(), "g");
    child->addAnimation_forKey(group.get(), "g");
    const OBData plain = archived(top.get());
    // The archive with `levels` groups over the first, the top one run by one layer or by both; with
    // `cycle` the first holds the top one.
    auto doubling = [&](int levels, bool bothLayers, bool cycle) {
        // The nesting is made by editing the table, so each level costs two entries however many
        // animations it stands for.
        OBValue plist = plistOf(plain);
        OBArray objects = plist.dictionary()["$objects"].array();
        // A group is what has members but no animation keys (those are a layer's).
        size_t base = 0;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i].isDictionary() && objects[i].dictionary().contains("animations") &&
                !objects[i].dictionary().contains("animationKeys"))
                base = i;
        // The member list of the base group serves as the pattern for the new lists; a copy keeps
        // its other entries and replaces only "OB.objects".
        const size_t list = uid(objects[base].dictionary()["animations"]);
        size_t below = base;
        // Each pass appends a list naming the group below twice, then a group using that list. If
        // the table had 40 entries, the first pass would put the list at 40 and the group at 41,
        // and the second would put a list at 42 naming 41 twice.
        for (int k = 0; k < levels; ++k) {
            OBDictionary members = objects[list].dictionary();
            members.set("OB.objects", OBValue(OBArray{OBValue(OBPropertyListUID::make(below)), OBValue(OBPropertyListUID::make(below))}));
            objects.push_back(OBValue(std::move(members)));
            OBDictionary g = objects[base].dictionary();
            g.set("animations", OBValue(OBPropertyListUID::make(objects.size() - 1)));
            objects.push_back(OBValue(std::move(g)));
            below = objects.size() - 1;
        }
        // The base group's own list now names the top group, so following members downwards from
        // the top returns to it. With one level that is top, base, top.
        if (cycle) {
            OBDictionary members = objects[list].dictionary();
            members.set("OB.objects", OBValue(OBArray{OBValue(OBPropertyListUID::make(below))}));
            objects[list] = OBValue(std::move(members));
        }
        // The layers' lists of animations (the root's first) name the top group.
        int patched = 0;
        for (size_t i = 0; i < objects.size() && patched < (bothLayers ? 2 : 1); ++i) {
            if (!objects[i].isDictionary() || !objects[i].dictionary().contains("animationKeys")) continue;
            const size_t animations = uid(objects[i].dictionary()["animations"]);
            // One entry replaces the one that was there, so the list still pairs with the layer's
            // single key "g".
            OBDictionary d = objects[animations].dictionary();
            d.set("OB.objects", OBValue(OBArray{OBValue(OBPropertyListUID::make(below))}));
            objects[animations] = OBValue(std::move(d));
            ++patched;
        }
        OBDictionary topDict = plist.dictionary();
        topDict.set("$objects", OBValue(std::move(objects)));
        return dataOf(OBValue(std::move(topDict)));
    };
    struct Case {
        int levels;
        bool bothLayers, cycle;
        int64_t error;  // 0: it reads
    };
    // The top group of k levels holds 3 × 2^k − 1 animations, itself included; the limit is 16384.
    const Case cases[] = {{11, true, false, 0},  {12, false, false, 0}, {12, true, false, 3},
                          {13, false, false, 3}, {24, false, false, 3}, {1, false, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + (c.bothLayers ? " levels on both layers" : " levels") + (c.cycle ? " in a cycle" : ""));
        Ref<OBError> error;
        Ref<UXLayerArchive> archive = UXLayerArchive::archiveWithData_error(doubling(c.levels, c.bothLayers, c.cycle), &error);
        // A case that reads must give an archive and a failing one must not; a mismatch ends the
        // test here, before a null archive or error is used.
        ASSERT_EQ(archive != nullptr, c.error == 0) << (error ? error->description() : "");
        if (c.error) {
            EXPECT_EQ(error->code(), c.error);
            continue;
        }
        auto shown = obCast<UXAnimationGroup>(archive->rootLayer()->animationForKey("g"));
        ASSERT_TRUE(shown);
        // Shared members count once for each place they appear, so 11 levels must report 6143
        // although the table holds only a few dozen groups and lists.
        EXPECT_EQ(shown->animationCount(), 3 * (size_t(1) << c.levels) - 1);
    }
}
