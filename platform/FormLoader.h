// Turns a form description into a form of a known class: every property checked first,
// so a bad description raises an Exception before any form exists.
#pragma once

#include <string_view>

#include "platform/FormReader.h"
#include "platform/Forms.h"

// The checked, decoded settings of one form.
struct FormSettings : TFormProperties {
    std::string objectName;
    const TPublishedMethod* OnKeyDown = nullptr;
};

// Throws Exception naming the resource, the line and the fault.
FormSettings CheckFormDescription(const TMetaClass& metaClass, std::string_view resourceName,
                                  const FormDescription& description);
void ApplyFormSettings(TCustomForm& form, const FormSettings& settings);
