// Keeps libX11 and xkbcommon from reading the locale's Compose table, which this window never
// uses, while SDL starts its video subsystem and opens an input method or a keyboard.
#pragma once

// For the lifetime of the object, XCOMPOSEFILE names a table with no sequences unless the user
// set it; afterwards the environment is as it was. A user's own XCOMPOSEFILE is never touched.
class ComposeTableSkipped {
  public:
    ComposeTableSkipped();
    ~ComposeTableSkipped();
    ComposeTableSkipped(const ComposeTableSkipped&) = delete;
    ComposeTableSkipped& operator=(const ComposeTableSkipped&) = delete;

  private:
    bool set_ = false;
    int fd_ = -1;  // the table's memory file
};
