#pragma once
// "HXVynStudyViewControllerDelegate": the study screen's host. Only studyViewControllerIsDone: is sent by
// the screen; the others are the host's answers for the deck.

#include <cstdint>
#include <string>

class HXVynStudyViewController;
class OBObject;

class HXVynStudyViewControllerDelegate {
public:
    virtual ~HXVynStudyViewControllerDelegate() = default;
    virtual void studyViewControllerIsDone(HXVynStudyViewController* controller) = 0;
    virtual int64_t studyViewController_pageNumberForAnnotation(HXVynStudyViewController*, OBObject*) { return 0; }
    virtual std::string studyViewController_pageNumberStringForAnnotation(HXVynStudyViewController*, OBObject*) { return {}; }
};
