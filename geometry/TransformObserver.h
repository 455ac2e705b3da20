// Tells a listener which matrix each transformation of a figure applied, so that a report can
// show it without a second copy of what each command does. The figure itself keeps nothing.
#pragma once

#include "geometry/Matrix3.h"

class TransformObserver {
  public:
    virtual ~TransformObserver() = default;
    virtual void Applied(const Matrix3& matrix) = 0;
};

// One listener for the whole program, or none; the model runs on one thread.
void SetTransformObserver(TransformObserver* observer);
void NotifyTransform(const Matrix3& matrix);
