// Root classes of the component model: every object, and objects that have an owner.
#pragma once

class TObject {
  public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// Owners free what they own; here the application owns its forms through smart pointers, so
// the owner is only passed on.
class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* /*owner*/) {}
};
