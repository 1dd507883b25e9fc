/*
 * Walks a small graph with a shared node and a cycle, and checks the order, the filter and a null
 * root. Nodes take part by deriving from RVKModel, which the enumerator finds by a dynamic cast.
 */
#include "platform/frameworks/rvreading/persistence/RVKDocumentModelEnumerator.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVKModel.h"

#include <gtest/gtest.h>

namespace {
class TRVKNode : public OBObject, public RVKModel {
public:
    explicit TRVKNode(std::string name) : name(std::move(name)) {}
    std::vector<Ref<OBObject>> childModelObjects() const override { return children; }
    std::string name;
    std::vector<Ref<OBObject>> children;
};
std::vector<std::string> names(const std::vector<Ref<OBObject>>& objects) {
    std::vector<std::string> out;
    for (const auto& o : objects) out.push_back(obCast<TRVKNode>(o)->name);
    return out;
}
}  // namespace

TEST(RVKDocumentModelEnumerator, DepthFirstEachOnceAndFiltered) {
    static bool once = (OBRegistry::shared().def<TRVKNode, OBObject>("TRVKNode").adopts("RVKModel").factory({}), true);
    (void)once;
    auto root = make<TRVKNode>("root"), a = make<TRVKNode>("a"), a1 = make<TRVKNode>("a1"), b = make<TRVKNode>("b");
    root->children = {a, b};
    a->children = {a1, b};
    b->children = {root};  // a cycle back to the root
    // The stack goes root; a, b; then a1, b, b. The first b popped is a's child, so it is given
    // there; its link to root and the second b are dropped as seen.
    EXPECT_EQ(names(RVKDocumentModelEnumerator::makeWithRootModelObject_filter(root)->allObjects()),
              (std::vector<std::string>{"root", "a", "a1", "b"}));
    // "root" has four characters, a and b have one, so only a1 passes, and it is reached through a
    // although a is withheld.
    auto leaves = RVKDocumentModelEnumerator::makeWithRootModelObject_filter(
        root, [](OBObject* o) { return static_cast<TRVKNode*>(o)->name.size() == 2; });
    EXPECT_EQ(names(leaves->allObjects()), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(RVKDocumentModelEnumerator::makeWithRootModelObject_filter(nullptr)->nextObject(), nullptr);
    b->children.clear();  // break the cycle so the nodes free
}
