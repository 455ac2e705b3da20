// Root classes of the component model: every object, and objects that have an owner.
#pragma once

class TObject {
  public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TComponent : public TObject {
  public:
    explicit TComponent(TComponent* owner) : owner_(owner) {}

    TComponent* Owner() const { return owner_; }

  private:
    TComponent* owner_;
};
