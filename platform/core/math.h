/*
 * Provides the small value types for points, rotations, colours and rectangles, and the arithmetic
 * on them. Rotations are quaternions that combine from right to left: a * b turns by b first and
 * then by a, so a parent's rotation stands to the left of its child's. Much of the quaternion
 * arithmetic expects unit length, which the caller has to keep up through normalized().
 */
#pragma once
// Space: y up, z forward, x right, left-handed. Euler angles in degrees, applied z, then x, then y.
#include <algorithm>
#include <cmath>

namespace rr {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.f;
constexpr float kRadToDeg = 180.f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x, 1 is y, and every other value gives z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        // A vector of length 1e-5 or less becomes zero instead of being divided by almost nothing;
        // lookRotation relies on this to recognise a missing direction.
        float l = length();
        return l > 1e-5f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

inline constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
inline constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments decides the sign: cross(up, forward) is (0,1,0) x (0,0,1) = (1,0,0),
// which is right. Swapped, it gives left.
inline constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// t is not clamped: 0 gives a, 1 gives b, and 1.5 goes half the distance beyond b.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// The tolerance is absolute and does not grow with the size of the values.
inline bool approx(float a, float b, float eps = 1e-4f) { return std::fabs(a - b) <= eps; }
inline bool approx(Vec3 a, Vec3 b, float eps = 1e-4f) {
    return approx(a.x, b.x, eps) && approx(a.y, b.y, eps) && approx(a.z, b.z, eps);
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }
    // The axis is brought to unit length first. The parts use half the angle: 90 degrees about y
    // gives about (0, 0.707, 0, 0.707).
    static Quat axisAngle(Vec3 axis, float degrees);
    // z first, then x, then y: q = qy * qx * qz.
    static Quat euler(Vec3 degrees);
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    // Rotation whose forward (+z) looks along `forward` with `up` as near to up as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    // Reads back a rotation, not the angles once passed to euler: -30 about x comes back as 330,
    // and with the pitch at 90 the z angle is folded into y.
    Vec3 eulerAngles() const;  // degrees, each in [0, 360)
    Quat operator*(const Quat& o) const;
    // Rotates v without building a matrix; the length of v is kept only when the quaternion is of
    // unit length.
    Vec3 operator*(Vec3 v) const;
    // Flipping the vector part gives the inverse for a unit quaternion only; there is no division
    // by the squared length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
    // Compares part by part, so q and -q differ here although they are the same rotation; approx
    // treats them as equal.
    bool operator==(const Quat&) const = default;
};

// Same rotation (q and -q are equal rotations).
bool approx(const Quat& a, const Quat& b, float eps = 1e-4f);
// Negates b when the dot product is negative, to take the shorter way round. Nearly equal
// rotations are blended linearly and normalized, because the sine used as divisor would be close
// to zero.
Quat slerp(const Quat& a, const Quat& b, float t);
// -30 -> 330, 360 -> 0, 725 -> 5. A tiny negative angle can round up to exactly 360 when 360 is
// added, and is then brought back to 0.
float wrapAngle360(float degrees);  // into [0, 360)

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// A rectangle: position of its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    // All four edges count as inside, so a point on the edge shared by two rectangles is in both.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace rr
