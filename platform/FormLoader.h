// Turns a form description into a form of a known class: every property checked first,
// so a bad description raises an Exception before any form exists.
#pragma once

#include <string_view>

#include "platform/FormReader.h"
#include "platform/Forms.h"

// The checked, decoded settings of one form.
struct FormSettings {
    std::string objectName;
    int Left = 0, Top = 0, Width = 320, Height = 240;
    std::string Caption;  // UTF-8
    TColor Color = clBtnFace;
    TFont Font;
    bool OldCreateOrder = false;
    int PixelsPerInch = 96;
    int TextHeight = 13;
    const TPublishedMethod* OnKeyDown = nullptr;
};

// Throws Exception naming the resource, the line and the fault.
FormSettings CheckFormDescription(const TMetaClass& metaClass, std::string_view resourceName,
                                  const FormDescription& description);
void ApplyFormSettings(TCustomForm& form, const FormSettings& settings);
