/*
 * Replaces one method on a class that is looked up by name while the program registers its
 * classes. The installed function forwards to the static method, which can also be called directly
 * and gives the same answer.
 */
#include "app/shell/root/VKUIOverlayContainerViewController_FLAdditions.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKUIOverlayContainerViewController_FLAdditions);

namespace {

using Children = std::vector<Ref<UXViewController>>;

const OBSel& visibleChildrenSel() {
    static const OBSel s = obSel("vx_visibleChildViewControllers");
    return s;
}

Children lentVisibleChildren(OBObject* self, OBSel) {
    return VKUIOverlayContainerViewController_FLAdditions::visibleChildViewControllers(static_cast<UXViewController*>(self));
}

}  // namespace

Children VKUIOverlayContainerViewController_FLAdditions::visibleChildViewControllers(UXViewController* container) {
    if (!container) return {};
    const Children& children = container->childViewControllers();
    // The last child is the one added latest: with children {first, second} the answer is
    // {second}.
    if (!children.empty()) return {children.back()};
    // Starts at the plain view controller class. An ordinary send would find the replaced method
    // again and never end.
    return obSendSuper<Children>(container, obClassOf<UXViewController>(), visibleChildrenSel());
}

bool VKUIOverlayContainerViewController_FLAdditions::load(OBRegistry& r) {
    OBClass* overlay = r.classNamed("VKUIOverlayContainerViewController");
    // A missing class is an expected case, so it is logged as information and nothing is
    // installed.
    if (!overlay) {
        OBLog::logWithSubsystem_category("Folians", "store")->info("No store overlay container in this program");
        return false;
    }
    overlay->replaceMethod(visibleChildrenSel(), obImpFromFunction(&lentVisibleChildren));
    return true;
}

void VKUIOverlayContainerViewController_FLAdditions::obRegister(OBRegistry& r) {
    r.def<VKUIOverlayContainerViewController_FLAdditions, UXViewController>("VKUIOverlayContainerViewController_FLAdditions");
    load(r);
}
