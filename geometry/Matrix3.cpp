// Row vector times matrix, with the exact rounding the model relies on.
#include "geometry/Matrix3.h"

Matrix3::Matrix3(const float values[3][3]) : m{} {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[r][c] = values[r][c];
        }
    }
}

namespace {

// One column of p * M. The sum is formed in double and rounded once, when stored.
float Column(Point3 p, const float (&m)[3][3], int c) {
    const double sum = static_cast<double>(p.x) * m[0][c] + static_cast<double>(p.y) * m[1][c] +
                       static_cast<double>(p.z) * m[2][c];
    return static_cast<float>(sum);
}

}  // namespace

Point3 Matrix3::Apply(Point3 p) const {
    return Point3(Column(p, m, 0), Column(p, m, 1), Column(p, m, 2));
}
