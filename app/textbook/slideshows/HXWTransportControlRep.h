#pragma once
// The rep of a slide show's transport bar: the delegate of its three buttons and
// its counter, which it answers from the slave the slide-show rep gives it
// (HXWTransportControlParent), asked every time. While it is in the rep tree it
// follows the slave's update notifications and has its buttons and counter ask
// again. It draws the bar's background behind them. Main thread only.

#include "app/textbook/slideshows/RVWTransportControlMaster.h"
#include "app/textbook/slideshows/RVWTransportControlSlave.h"

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <string>

class GFColor;
class HXWTransportControlLayout;
class RVDShadow;
class RVUImage;

class HXWTransportControlRep : public RVDContainerRep, public RVWTransportControlMaster {
public:
    HXWTransportControlLayout* transportLayout() const;
    // The slave the parent rep gives this control; none (reported) without one.
    OBObject* slave();                                              // "slave"
    UXLayer* backgroundLayer() const noexcept { return _backgroundLayer.get(); }

    void transportControlSlaveDidUpdateState(OBNotification* notification) override;
    void screenScaleDidChange();                                    // "screenScaleDidChange"

    // The buttons' questions and news.
    void buttonControlWasPressed(OBObject* button);
    Ref<RVUImage> buttonControl_imageForState_highlighted(OBObject* button, int64_t state, bool highlighted);
    int64_t buttonControlState(OBObject* button);
    // The image name of a button of the tag in the state: none for a tag that is no button.
    static std::string imageNameForTag_state_highlighted(uint64_t tag, int64_t state, bool highlighted);

    // The counter's questions.
    std::string stringForLabelControl(OBObject* label);
    std::string fontNameForLabelControl(OBObject* label);
    GFFloat fontSizeForLabelControl(OBObject* label);
    Ref<GFColor> textColorForLabelControl(OBObject* label);
    int64_t horizontaAlignmentForLabelControl(OBObject* label);
    int64_t verticalAlignmentForLabelControl(OBObject* label);
    Ref<RVDShadow> shadowForLabelControl(OBObject* label);

    static void obRegister(OBRegistry&);

private:
    HXWTransportControlRep() = default;
    RVWTransportControlSlave* slaveProtocol();
    void fillBackground();
    void impl_wasAddedToParent();
    void impl_willBeRemovedFromParent();
    void impl_updateFromLayout();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);

    Ref<UXLayer> _backgroundLayer;
    bool _observing = false;
};
