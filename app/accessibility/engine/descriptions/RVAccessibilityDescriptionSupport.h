#pragma once
// What the description categories share: guarded reads cast to a category's
// target, a description asked of an object only when it answers, and the
// abstract-method report.
#include "platform/core/OBRuntime.h"

#include <string>
#include <string_view>

// The value of the key when it is of the named category's target kind (reported otherwise).
Ref<OBObject> rvaxDescriptionReadAs(const OBObject* object, std::string_view key, std::string_view categoryName);
// The object when it is of the named class or a subclass (reported otherwise).
Ref<OBObject> rvaxDescriptionReadAsClass(const OBObject* object, std::string_view key, std::string_view className);
// The object's answer to a string operation, empty when there is no object or it does not answer.
std::string rvaxDescriptionOf(const OBObject* object, std::string_view selector);
// Reports "-[<category> <selector>] is abstract. Please implement <selector> in <class>." while reporting.
void rvaxReportAbstract(std::string_view category, std::string_view selector, const OBObject* receiver);
// Reports the message while reporting (after launch, not deferred).
void rvaxDescriptionReport(const std::string& message);
// The class-level value of the receiver's target class read by key (a class operation), none without one.
Ref<OBObject> rvaxClassValue(std::string_view className, std::string_view selector);
// The same object, or equal by the object's own "isEqual:".
bool rvaxObjectsEqual(OBObject* a, OBObject* b);
