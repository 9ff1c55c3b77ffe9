#include "platform/core/math.h"

namespace rr {

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    // The axes asked for most (right, up, forward) are unit already: dividing by their length of
    // exactly 1 would change nothing.
    Vec3 n = axis.sqrLength() == 1.f ? axis : axis.normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
    Quat qx = axisAngle({1, 0, 0}, d.x);
    Quat qy = axisAngle({0, 1, 0}, d.y);
    Quat qz = axisAngle({0, 0, 1}, d.z);
    return (qy * qx * qz).normalized();
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.f;
    return v + t * w + cross(u, t);
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-8f) return identity();
    return {x / l, y / l, z / l, w / l};
}

float wrapAngle360(float deg) {
    // Most angles are in range already (a wheel's spin, a read-back angle), where fmod returns
    // them unchanged.
    if (deg >= 0.f && deg < 360.f) return deg;
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    return r;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of q = qy * qx * qz, from the rotation matrix R = Ry Rx Rz (in double: near the pole
    // the angles come from small differences). Row 1 gives the x angle (pitch) as an atan2 of its
    // sine and cosine, which stays accurate up to the pole, unlike an arcsine; column 2 gives y and
    // row 1 z. Only when the pitch is within about 0.0006 degrees of +-90 (its cosine under 1e-5,
    // where a float quaternion no longer tells y from z) is z folded into y.
    const double w = this->w, qx = x, qy = y, qz = z;
    const double len = std::sqrt(qx * qx + qy * qy + qz * qz + w * w);
    if (len < 1e-12) return {0, 0, 0};
    const double a = qx / len, b = qy / len, c = qz / len, d = w / len;
    const double m02 = 2 * (a * c + d * b), m22 = 1 - 2 * (a * a + b * b);
    const double m10 = 2 * (a * b + d * c), m11 = 1 - 2 * (a * a + c * c);
    const double sinX = 2 * (d * a - b * c);
    const double cosX = std::sqrt(m10 * m10 + m11 * m11);
    constexpr double kDeg = 180.0 / 3.14159265358979323846;
    double ax = std::atan2(sinX, cosX) * kDeg, ay, az;
    if (cosX < 1e-5) {
        const double m20 = 2 * (a * c - d * b), m00 = 1 - 2 * (b * b + c * c);
        ay = std::atan2(-m20, m00) * kDeg;
        az = 0;
    } else {
        ay = std::atan2(m02, m22) * kDeg;
        az = std::atan2(m10, m11) * kDeg;
    }
    return {wrapAngle360(float(ax)), wrapAngle360(float(ay)), wrapAngle360(float(az))};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-10f) return identity();
    Vec3 r = cross(up, f);
    if (r.sqrLength() < 1e-10f) r = cross(std::fabs(f.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0}, f);
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

bool approx(const Quat& a, const Quat& b, float eps) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return d >= 1.f - eps;
}

Quat slerp(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (c < 0) { b = {-b.x, -b.y, -b.z, -b.w}; c = -c; }
    if (c > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}.normalized();
    }
    float th = std::acos(c);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace rr
