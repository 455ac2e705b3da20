// The one transformation listener, if any.
#include "geometry/TransformObserver.h"

namespace {
TransformObserver* current = nullptr;
}  // namespace

void SetTransformObserver(TransformObserver* observer) {
    current = observer;
}

void NotifyTransform(const Matrix3& matrix) {
    if (current != nullptr) {
        current->Applied(matrix);
    }
}
