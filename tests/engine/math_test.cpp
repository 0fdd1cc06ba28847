/*
 * Checks scalar, vector, quaternion, matrix and colour maths, partly against worked values and
 * partly against identities that tie one function to another, such as an inverse times its matrix.
 * Between them the expected values fix the conventions: x is right, y is up, z is forward, angles
 * are in degrees, and in a product the right-hand factor acts first. Two helpers compare vectors
 * and rotations within a tolerance and print both sides when they differ. Random inputs come from
 * generators with fixed seeds, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/math/color.h"
#include "engine/core/math/mat4.h"
#include "engine/core/math/mathf.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec.h"
#include "engine/core/random.h"

using namespace engine;

namespace {

::testing::AssertionResult vec_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    if (approx(a, b, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Same rotation to within a hundredth of a degree.
::testing::AssertionResult same_rotation(Quat a, Quat b) {
    // Both tests must pass: the components have to agree, and the angle between the two rotations
    // has to be small.
    if (approx(a, b) && angle(a, b) < 1e-2f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", "
           << b.y << ", " << b.z << ", " << b.w << "), angle " << angle(a, b);
}

}  // namespace

// ---- scalar helpers ----

TEST(Mathf, WrappingAndStepping) {
    struct Case {
        float got, want;
    };
    // repeat() wraps into 0 up to but not including the length, so -1 over 3 gives 2 and 6 gives
    // 0. ping_pong() over 2 has a period of 4: 3 is on the way back and gives 1, 4.5 has started
    // again and gives 0.5. delta_angle() takes the short way round, with a half turn given as
    // +180. inverse_lerp() with equal ends gives 0 instead of dividing by zero. lerp() holds t at
    // 1 and gives 6; the unclamped one gives 2 + 4 * 1.5 = 8. sign() counts zero as positive.
    const Case cases[] = {
        {repeat(7.5f, 3.0f), 1.5f},
        {repeat(-1.0f, 3.0f), 2.0f},
        {repeat(6.0f, 3.0f), 0.0f},
        {ping_pong(1.0f, 2.0f), 1.0f},
        {ping_pong(3.0f, 2.0f), 1.0f},
        {ping_pong(4.5f, 2.0f), 0.5f},
        {delta_angle(350.0f, 10.0f), 20.0f},
        {delta_angle(10.0f, 350.0f), -20.0f},
        {delta_angle(0.0f, 540.0f), 180.0f},
        {move_towards(1.0f, 5.0f, 1.5f), 2.5f},
        {move_towards(1.0f, 2.0f, 5.0f), 2.0f},
        {move_towards(1.0f, -5.0f, 2.0f), -1.0f},
        {inverse_lerp(2.0f, 6.0f, 3.0f), 0.25f},
        {inverse_lerp(2.0f, 6.0f, 9.0f), 1.0f},
        {inverse_lerp(2.0f, 2.0f, 9.0f), 0.0f},
        {lerp(2.0f, 6.0f, 1.5f), 6.0f},
        {lerp_unclamped(2.0f, 6.0f, 1.5f), 8.0f},
        {clamp(-3.0f, -1.0f, 1.0f), -1.0f},
        {sign(0.0f), 1.0f},
        {sign(-0.5f), -1.0f},
    };
    // The results were computed while the table was built, so the index is what identifies a
    // failing case.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(cases[i].got, cases[i].want, 1e-5f) << "case " << i;
    // With integer arguments the result is compared exactly.
    EXPECT_EQ(clamp(12, 0, 10), 10);
}

// ---- vectors ----

TEST(Vec, CrossFollowsAxesAndNormalizedHandlesZero) {
    // The axes follow each other in a cycle: right x up is forward, and up x forward is right.
    // Swapping the arguments would turn the sign.
    EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(cross(Vec3::up(), Vec3::forward()), Vec3::right());
    // A length as small as 1e-7 counts as zero, and the result is the zero vector, not a unit
    // vector made out of rounding noise.
    EXPECT_EQ(normalized(Vec3{1e-7f, 0, 0}), Vec3::zero());
    EXPECT_TRUE(vec_near(normalized(Vec3{3, 0, 4}), {0.6f, 0, 0.8f}, 1e-6f));
    EXPECT_FLOAT_EQ(distance(Vec3{1, 2, 3}, Vec3{4, 6, 3}), 5.0f);
    // Unlike the scalar lerp, the Vec2 one does not clamp t: 1.5 goes past the end point to {3,
    // 6}.
    EXPECT_EQ(lerp(Vec2{0, 0}, Vec2{2, 4}, 1.5f), (Vec2{3, 6}));
    EXPECT_EQ(to_vec2(to_vec3(Vec2{1, 2}, 3)), (Vec2{1, 2}));
    // The normal need not have unit length. With {0, 5, 0} a projection that did not divide by the
    // squared length would give y = 2 - 5 * 10 = -48, not 0.
    EXPECT_TRUE(vec_near(project_on_plane({1, 2, 3}, Vec3::up() * 5.0f), {1, 0, 3}));
    EXPECT_TRUE(vec_near(reflect({1, -1, 0}, Vec3::up()), {1, 1, 0}));
    EXPECT_NEAR(angle(Vec3::forward(), Vec3{1, 0, 1}), 45.0f, 1e-4f);
}

// ---- quaternions ----

TEST(Quat, EulerAxesFollowLeftHandRuleAndZxyOrder) {
    struct Case {
        Vec3 euler, in, out;
    };
    // The single turns fix the directions: positive yaw takes forward to right, and positive pitch
    // takes forward to down. For the last case, the roll of 90 takes up to left, then the yaw of
    // 90 takes left to forward.
    const Case cases[] = {
        {{0, 90, 0}, Vec3::forward(), Vec3::right()},
        {{0, 90, 0}, Vec3::right(), Vec3::back()},
        {{90, 0, 0}, Vec3::forward(), Vec3::down()},
        {{90, 0, 0}, Vec3::up(), Vec3::forward()},
        {{0, 0, 90}, Vec3::right(), Vec3::up()},
        {{0, 0, 90}, Vec3::up(), Vec3::left()},
        // Combined turns tell the order apart: z first, then x, then y.
        {{90, 90, 0}, Vec3::forward(), Vec3::down()},   // y first would give right
        {{0, 90, 90}, Vec3::right(), Vec3::up()},       // y first would give back
        {{90, 0, 90}, Vec3::right(), Vec3::forward()},  // x first would give up
        {{0, 90, 90}, Vec3::up(), Vec3::forward()},
    };
    for (const Case& c : cases) {
        Quat q = Quat::euler(c.euler);
        EXPECT_TRUE(vec_near(q * c.in, c.out))
            << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        // The rightmost factor acts on a vector first, so this product spells out z, then x, then
        // y.
        Quat composed = Quat::euler(0, c.euler.y, 0) * Quat::euler(c.euler.x, 0, 0) *
                        Quat::euler(0, 0, c.euler.z);
        EXPECT_TRUE(same_rotation(q, composed));
    }
}

TEST(Quat, EulerAnglesRoundTrip) {
    // Holds plain angles, pitches at and just short of plus or minus 90, pitches beyond 90, and
    // negative or multi-turn inputs such as -720.
    const Vec3 table[] = {
        {0, 0, 0},        {10, 20, 30},     {-30, 45, -60},      {45, 200, 300}, {89, 10, 170},
        {-89.5f, 359, 1}, {89.99f, 10, 20}, {-89.999f, 100, 50}, {90, 30, 0},    {90, 30, 40},
        {-90, 45, 10},    {270, 12, 0},     {180, 0, 0},         {0, 180, 180},  {135, 270, 45},
        {359, 181, 0.5f}, {60, -720, 15},
    };
    for (Vec3 e : table) {
        Quat q = Quat::euler(e);
        Vec3 back = q.euler_angles();
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        // The angles themselves may differ from the input, since several triples describe one
        // rotation: {135, 270, 45} is the same turn as {45, 90, 225}. The rotations are compared
        // for that reason.
        EXPECT_TRUE(same_rotation(Quat::euler(back), q)) << e.x << "," << e.y << "," << e.z;
    }
    // Away from the lock, angles already in range come back as given.
    Vec3 plain = Quat::euler(30, 200, 300).euler_angles();
    EXPECT_TRUE(vec_near(plain, {30, 200, 300}, 1e-3f));
    // At the lock the roll folds into yaw.
    Vec3 locked = Quat::euler(90, 30, 40).euler_angles();
    // With pitch at 90 the roll axis lies along the yaw axis, so only the difference of yaw and
    // roll matters: {90, 30, 40} is the same rotation as {90, -10, 0}. The roll is returned as
    // exactly 0.
    EXPECT_NEAR(locked.x, 90.0f, 1e-3f);
    EXPECT_EQ(locked.z, 0.0f);

    Random rng(7);
    for (int i = 0; i < 500; ++i) {
        // Random rotations reach orientations that the table does not list.
        Quat q = rng.rotation();
        EXPECT_TRUE(same_rotation(Quat::euler(q.euler_angles()), q));
    }
}

TEST(Quat, AngleAxisMatchesEulerAndRoundTrips) {
    EXPECT_TRUE(same_rotation(Quat::angle_axis(37, Vec3::up()), Quat::euler(0, 37, 0)));
    EXPECT_TRUE(same_rotation(Quat::angle_axis(-20, Vec3::right()), Quat::euler(-20, 0, 0)));
    // The axis is three units long, yet the turn is still 75 degrees, so its length does not
    // count. A zero axis gives no direction to turn about, and the next check expects the
    // identity.
    EXPECT_TRUE(same_rotation(Quat::angle_axis(75, Vec3::forward() * 3), Quat::euler(0, 0, 75)));
    EXPECT_EQ(Quat::angle_axis(50, Vec3::zero()), Quat::identity());

    float deg = 0;
    Vec3 axis;
    // The axis has length 3 going in and comes back with length 1. An angle below 180 comes back
    // unchanged.
    Quat::angle_axis(130, {1, 2, -2}).to_angle_axis(deg, axis);
    EXPECT_NEAR(deg, 130.0f, 1e-3f);
    EXPECT_TRUE(vec_near(axis, normalized(Vec3{1, 2, -2})));
    // 270 about an axis is 90 about the opposite axis.
    Quat::angle_axis(270, Vec3::up()).to_angle_axis(deg, axis);
    EXPECT_NEAR(deg, 90.0f, 1e-3f);
    EXPECT_TRUE(vec_near(axis, Vec3::down()));
}

TEST(Quat, FromToTakesFromOntoTo) {
    Random rng(3);
    for (int i = 0; i < 200; ++i) {
        // The two vectors get different scales on purpose, because only their directions may
        // affect the result.
        Vec3 a = rng.inside_unit_sphere() * 4.0f;
        Vec3 b = rng.inside_unit_sphere() * 0.5f;
        // Vectors this short are skipped, since their direction is too uncertain to compare.
        if (length(a) < 1e-2f || length(b) < 1e-2f) continue;
        Quat q = Quat::from_to(a, b);
        // A rotation keeps lengths, so both sides are compared as unit vectors.
        EXPECT_TRUE(vec_near(q * normalized(a), normalized(b)));
        EXPECT_NEAR(angle(Quat::identity(), q), angle(a, b), 1e-2f);  // shortest arc
    }
    const Vec3 opposite[] = {Vec3::right(), Vec3::up(), Vec3::forward(), {1, -2, 0.5f}};
    for (Vec3 v : opposite) {
        // For exactly opposite vectors the cross product is zero and gives no axis; any axis at
        // right angles to v would do. The checks therefore ask for a unit quaternion that turns v
        // round, and not for a particular one.
        Quat q = Quat::from_to(v, -v * 2.0f);
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(vec_near(q * normalized(v), -normalized(v)));
    }
    EXPECT_EQ(Quat::from_to(Vec3::zero(), Vec3::up()), Quat::identity());
    EXPECT_EQ(Quat::from_to(Vec3::up(), Vec3::zero()), Quat::identity());
}

TEST(Quat, LookRotationAimsForwardAndKeepsUp) {
    struct Case {
        Vec3 forward, up;
    };
    // The forward vectors are not all of unit length, and several of the up vectors are not at
    // right angles to them.
    const Case cases[] = {
        {Vec3::forward(), Vec3::up()}, {Vec3::right(), Vec3::up()},    {{1, 1, 1}, Vec3::up()},
        {{0, -3, 1}, Vec3::up()},      {{-2, 0.5f, -1}, {0.3f, 1, 0}}, {{1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Quat q = Quat::look_rotation(c.forward, c.up);
        Vec3 f = normalized(c.forward);
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
        // Forward is met exactly, while up gives way where the two are not at right angles.
        EXPECT_TRUE(vec_near(q * Vec3::forward(), f));
        // The up closest to the requested one: its projection off the forward axis.
        EXPECT_TRUE(vec_near(q * Vec3::up(), normalized(project_on_plane(c.up, f))));
    }
    EXPECT_TRUE(same_rotation(Quat::look_rotation(Vec3::right()), Quat::euler(0, 90, 0)));
    EXPECT_TRUE(same_rotation(Quat::look_rotation(Vec3::back()), Quat::euler(0, 180, 0)));

    // Degenerate: forward along up still aims forward with a valid rotation.
    for (Vec3 f : {Vec3::up(), Vec3::down() * 3.0f}) {
        // Here up has no part at right angles to forward, so its projection is zero and there is
        // no expected up direction to check.
        Quat q = Quat::look_rotation(f);
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
        EXPECT_TRUE(vec_near(q * Vec3::forward(), normalized(f)));
    }
    // A zero forward gives no direction to aim at, so the result is the identity.
    EXPECT_EQ(Quat::look_rotation(Vec3::zero()), Quat::identity());
}

TEST(Quat, InverseAndProduct) {
    Random rng(11);
    for (int i = 0; i < 50; ++i) {
        Quat a = rng.rotation(), b = rng.rotation();
        Vec3 v = rng.inside_unit_sphere() * 10.0f;
        EXPECT_TRUE(same_rotation(a * inverse(a), Quat::identity()));
        // The inverse of a product reverses the order: b acted first, so a has to be undone first.
        EXPECT_TRUE(same_rotation(inverse(a * b), inverse(b) * inverse(a)));
        EXPECT_TRUE(vec_near((a * b) * v, a * (b * v)));
        EXPECT_TRUE(vec_near(inverse(a) * (a * v), v));
    }
    // Non-unit quaternion: inverse divides by the squared norm.
    Quat s{0, 0, 0, 2};
    // The conjugate of s is s itself, and its squared norm is 4, so the inverse has w = 0.5 and
    // the product has w = 1. The conjugate alone would give 4.
    EXPECT_EQ(s * inverse(s), Quat::identity());
}

TEST(Quat, SlerpEndpointsMidpointAndShortestPath) {
    Quat a = Quat::euler(10, 20, 30), b = Quat::euler(-40, 100, 5);
    EXPECT_TRUE(same_rotation(slerp(a, b, 0), a));
    EXPECT_TRUE(same_rotation(slerp(a, b, 1), b));
    EXPECT_TRUE(same_rotation(slerp(a, b, -1), a));  // clamped
    EXPECT_TRUE(same_rotation(slerp(a, b, 2), b));
    float full = angle(a, b);
    for (float t : {0.25f, 0.5f, 0.8f}) {
        Quat m = slerp(a, b, t);
        // The turn grows evenly with t, and the two parts add up to the full angle, so m lies on
        // the direct path between a and b.
        EXPECT_NEAR(angle(a, m), full * t, 1e-2f);
        EXPECT_NEAR(angle(m, b), full * (1 - t), 1e-2f);
    }
    EXPECT_TRUE(
        same_rotation(slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f), Quat::euler(0, 45, 0)));
    // 10 to 350 yaw passes through 0, not 180; the sign of b does not matter.
    Quat y10 = Quat::euler(0, 10, 0), y350 = Quat::euler(0, 350, 0);
    EXPECT_TRUE(same_rotation(slerp(y10, y350, 0.5f), Quat::identity()));
    // Negating all four components leaves the rotation as it was but makes the dot product with
    // y10 negative. Blending without allowing for that would go the long way round, through 180.
    Quat neg{-y350.x, -y350.y, -y350.z, -y350.w};
    EXPECT_TRUE(same_rotation(slerp(y10, neg, 0.5f), Quat::identity()));
    EXPECT_TRUE(same_rotation(lerp(y10, neg, 0.5f), Quat::identity()));
    // Going on past the end point at the same rate, t = 2 doubles the 30 degree turn.
    EXPECT_TRUE(same_rotation(slerp_unclamped(Quat::identity(), Quat::euler(0, 30, 0), 2.0f),
                              Quat::euler(0, 60, 0)));
}

TEST(Quat, RotateTowardsStepsWithoutOvershoot) {
    Quat to = Quat::euler(0, 90, 0);
    // The last argument is the largest step in degrees. With 90 degrees to go, a step of 10 gets
    // to 10, and one of 500 stops at the target.
    EXPECT_TRUE(same_rotation(rotate_towards(Quat::identity(), to, 10), Quat::euler(0, 10, 0)));
    EXPECT_TRUE(same_rotation(rotate_towards(Quat::identity(), to, 500), to));
    // A roll of 300 is 60 the other way, and angle() reports the smaller turn.
    EXPECT_NEAR(angle(Quat::euler(0, 0, 0), Quat::euler(0, 0, 300)), 60.0f, 1e-3f);
}

// ---- matrices ----

TEST(Mat4, InverseTimesMatrixIsIdentity) {
    Random rng(5);
    for (int i = 0; i < 30; ++i) {
        // Scales stay at 0.2 or more, which keeps each matrix invertible and the rounding error
        // within the tolerance.
        Mat4 m = Mat4::trs(rng.inside_unit_sphere() * 20.0f, rng.rotation(),
                           {rng.range(0.2f, 3.0f), rng.range(0.2f, 3.0f), rng.range(0.2f, 3.0f)});
        EXPECT_TRUE(approx(inverse(m) * m, Mat4::identity(), 1e-4f));
        EXPECT_TRUE(approx(m * inverse(m), Mat4::identity(), 1e-4f));
    }
    // A perspective matrix makes w depend on z, so an inverse that handled only rotation, scale
    // and translation would fail here.
    Mat4 p = Mat4::perspective(60, 1.5f, 0.1f, 100.0f);
    EXPECT_TRUE(approx(inverse(p) * p, Mat4::identity(), 1e-4f));
    Mat4 general;
    // These values have no special structure. The identities checked with them hold whether the
    // array is read by rows or by columns.
    const float values[16] = {2, 0, 1, 3, -1, 4, 0, 2, 0.5f, 1, 3, -2, 1, 1, 0, 5};
    for (int i = 0; i < 16; ++i) general.m[i] = values[i];
    EXPECT_TRUE(approx(inverse(general) * general, Mat4::identity(), 1e-4f));
    EXPECT_TRUE(approx(transpose(inverse(general)), inverse(transpose(general)), 1e-5f));
    // A y scale of 0 makes the determinant 0. The result then equals a value-initialized Mat4, and
    // callers get no other sign that there was no inverse.
    EXPECT_EQ(inverse(Mat4::scaling({1, 0, 1})), Mat4{});  // singular
}

TEST(Mat4, TrsAndViewTransforms) {
    Vec3 t{1, 2, 3}, s{2, 3, 4}, p{0.5f, -1, 2};
    Quat r = Quat::euler(20, 50, -10);
    Mat4 m = Mat4::trs(t, r, s);
    // A point is scaled, then rotated, then moved. transform_vector() leaves out the move, as
    // suits directions and offsets.
    EXPECT_TRUE(vec_near(m.transform_point(p), r * scale(s, p) + t));
    EXPECT_TRUE(vec_near(m.transform_vector(p), r * scale(s, p)));
    EXPECT_TRUE(approx(m, Mat4::translation(t) * Mat4::rotation(r) * Mat4::scaling(s), 1e-5f));

    Vec3 eye{5, 1, -3};
    Quat cam = Quat::euler(10, -70, 0);
    Mat4 view = Mat4::look_at_view(eye, cam);
    // The view matrix puts the eye at the origin with the camera looking along +z: a point 4 units
    // ahead of it lands on {0, 0, 4}. It is the inverse of the camera's own placement at unit
    // scale, as the last check confirms.
    EXPECT_TRUE(vec_near(view.transform_point(eye), Vec3::zero()));
    EXPECT_TRUE(vec_near(view.transform_point(eye + cam * Vec3{0, 0, 4}), {0, 0, 4}));
    EXPECT_TRUE(vec_near(view.transform_point(eye + cam * Vec3::right()), Vec3::right()));
    EXPECT_TRUE(approx(view, inverse(Mat4::trs(eye, cam, Vec3::one())), 1e-5f));
}

TEST(Mat4, PerspectiveMapsFrustumToNdc) {
    const float fov = 60, aspect = 16.0f / 9.0f, near = 0.3f, far = 500;
    Mat4 p = Mat4::perspective(fov, aspect, near, far);
    // Half the height of the view at distance 1. The angle given is the full vertical one, so 60
    // uses tan(30), about 0.577, and at z = 20 the upper edge is at about 11.55.
    float half = std::tan(fov * 0.5f * deg2rad);
    for (float z : {near, 1.0f, 20.0f, far}) {
        // The expected z is taken from the result itself, so this checks only that points on the
        // axis stay at x = 0 and y = 0; depth is checked after the loop.
        EXPECT_TRUE(vec_near(p.transform_point({0, 0, z}), {0, 0, p.transform_point({0, 0, z}).z}));
        EXPECT_NEAR(p.transform_point({0, half * z, z}).y, 1.0f, 1e-5f);
        EXPECT_NEAR(p.transform_point({0, -half * z, z}).y, -1.0f, 1e-5f);
        // The width is the height times the aspect, so the side edge lies that much further out.
        EXPECT_NEAR(p.transform_point({half * aspect * z, 0, z}).x, 1.0f, 1e-5f);
        Vec4 clip = p * Vec4{0, 0, z, 1};
        EXPECT_NEAR(clip.w, z, 1e-5f);  // clip w is the distance in front
    }
    // Depth runs from -1 at the near plane to 1 at the far plane. The far check has a wider
    // tolerance.
    EXPECT_NEAR(p.transform_point({0, 0, near}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.transform_point({0, 0, far}).z, 1.0f, 1e-4f);
    EXPECT_LT((p * Vec4{0, 0, -5, 1}).w, 0.0f);  // behind the camera

    // The arguments are left, right, bottom, top, near and far. The two opposite corners of that
    // box map to -1 and 1 on each axis, and its middle, {1, 1, 6}, maps to the origin.
    Mat4 o = Mat4::orthographic(-4, 6, -1, 3, 1, 11);
    EXPECT_TRUE(vec_near(o.transform_point({-4, -1, 1}), {-1, -1, -1}));
    EXPECT_TRUE(vec_near(o.transform_point({6, 3, 11}), {1, 1, 1}));
    EXPECT_TRUE(vec_near(o.transform_point({1, 1, 6}), {0, 0, 0}));
}

// ---- colours ----

TEST(Color, PackingAndBlending) {
    Color c = Color::from_rgba8(0x12, 0x80, 0xFF, 0x40);
    // Red is in the highest byte and alpha in the lowest. Each byte has to survive the trip
    // through float unchanged.
    EXPECT_EQ(c.to_rgba8(), 0x1280FF40u);
    EXPECT_EQ(Color::white().to_rgba8(), 0xFFFFFFFFu);
    // 2 is cut to 1 and gives FF, -1 is cut to 0 and gives 00, and 0.5 * 255 = 127.5 is rounded up
    // to 128, which is 80 in hexadecimal.
    EXPECT_EQ((Color{2.0f, -1.0f, 0.5f, 1.0f}).to_rgba8(), 0xFF0080FFu);  // clamped, rounded
    EXPECT_TRUE(approx(lerp(Color::black(), Color::white(), 0.25f), {0.25f, 0.25f, 0.25f, 1}));
    // The colour lerp clamps t, so 3 ends at blue and does not overshoot.
    EXPECT_EQ(lerp(Color::red(), Color::blue(), 3.0f), Color::blue());
    EXPECT_EQ(Color::white() * Color::green(), Color::green());
    // The factor applies to alpha too, so halving a colour this way also halves its opacity.
    EXPECT_EQ(Color::white() * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}
