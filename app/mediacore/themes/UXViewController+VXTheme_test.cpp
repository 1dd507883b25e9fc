#include "app/mediacore/themes/UXViewController+VXTheme.h"

#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"

namespace {
// A controller that keeps a theme and counts the changes it hears.
class TThemedController : public UXViewController {
public:
    Ref<VXTheme> kept;
    int heard = 0;
    std::vector<std::string>* order = nullptr;
    std::string name;
    Ref<OBObject> theme() const { return kept; }
    void themeDidChange() {
        ++heard;
        if (order) order->push_back(name);
    }
};
}  // namespace

class VXThemeControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared()
                .def<TThemedController, UXViewController>("TThemedController")
                .exposed("theme", &TThemedController::theme)
                .exposed("vx_themeDidChange", &TThemedController::themeDidChange);
            return true;
        }();
        (void)once;
    }
    Ref<TThemedController> themed(const char* name) {
        Ref<TThemedController> c = UXViewController::makeController<TThemedController>();
        c->name = name;
        c->order = &order;
        return c;
    }
    std::vector<std::string> order;
};

TEST_F(VXThemeControllerTest, ThemeComesFromTheNearestControllerThatHasOne) {
    Ref<TThemedController> root = themed("root");
    Ref<UXViewController> middle = UXViewController::make();
    Ref<UXViewController> leaf = UXViewController::make();
    root->addChildViewController(middle.get());
    middle->addChildViewController(leaf.get());
    root->kept = VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme);
    EXPECT_EQ(vx_theme(leaf.get()), root->kept);
    EXPECT_EQ(obSend<Ref<VXTheme>>(leaf.get(), OB_SEL("vx_theme")), root->kept);

    // Without a theme anywhere above: a new default page theme at the root.
    root->kept = nullptr;
    Ref<VXTheme> fallback = vx_theme(leaf.get());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->identifier(), kVXThemeIdentifierDefaultPageTheme);
    // A page theme is no bookshelf theme: the root answers a new day bookshelf theme; a night
    // or series theme above counts as one.
    root->kept = VXTheme::themeWithIdentifier(kVXThemeIdentifierSepiaPageTheme);
    Ref<VXTheme> shelf = vx_bookshelfTheme(leaf.get());
    ASSERT_TRUE(shelf);
    EXPECT_EQ(shelf->identifier(), kVXThemeIdentifierBookshelfTheme);
    root->kept = VXTheme::themeWithIdentifier(kVXThemeIdentifierSeriesTheme);
    EXPECT_EQ(vx_bookshelfTheme(leaf.get()), root->kept);
}

TEST_F(VXThemeControllerTest, ChangesReachTheWholeSubtreeInOrder) {
    Ref<TThemedController> root = themed("root"), a = themed("a"), a1 = themed("a1"), b = themed("b");
    root->addChildViewController(a.get());
    a->addChildViewController(a1.get());
    root->addChildViewController(b.get());
    vx_notifyThemeDidChange(root.get());
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1", "b"}));
    vx_notifyThemeDidChange(a.get());
    EXPECT_EQ(root->heard, 1);
    EXPECT_EQ(a1->heard, 2);
    // A plain controller answers the hook and does nothing.
    Ref<UXViewController> plain = UXViewController::make();
    vx_notifyThemeDidChange(plain.get());
}
