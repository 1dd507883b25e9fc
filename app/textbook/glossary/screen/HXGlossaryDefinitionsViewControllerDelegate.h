#pragma once
// What the definitions pager asks of the screen it sits in (the glossary screen): the style provider its pages
// lay out with, the book's navigator and modal provider its pages are made with, and the entry a swipe settled on.

#include "platform/core/OBObject.h"

class HXGlossaryDefinitionsViewController;
class HXModelGlossaryEntry;

inline constexpr const char* HXGlossaryDefinitionsViewControllerDelegateProtocol = "HXGlossaryDefinitionsViewControllerDelegate";

class HXGlossaryDefinitionsViewControllerDelegate {
public:
    virtual ~HXGlossaryDefinitionsViewControllerDelegate() = default;
    virtual OBObject* glossaryEntryLayoutStyleProvider() = 0;
    virtual void didScrollToEntry(HXModelGlossaryEntry* entry) = 0;
    virtual OBObject* bookNavigator() = 0;
    virtual OBObject* documentNavigatorForGlossaryDefinitionsViewController(HXGlossaryDefinitionsViewController* pager) = 0;
    virtual OBObject* modalViewControllerProviderForGlossaryDefinitionsViewController(HXGlossaryDefinitionsViewController* pager) = 0;
};
