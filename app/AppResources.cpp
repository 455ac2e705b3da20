// Registers the application icon, built into the executable like the form's description.
#include "app/MAINICON.res.h"
#include "platform/Resources.h"

namespace {
[[maybe_unused]] const bool kRegistered = RegisterResource("MAINICON", kMAINICONResource);
}  // namespace
