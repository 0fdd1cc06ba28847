// Vektra::Utils::MultiMap: lists per key in insertion order, removal of the
// first equal value, keys dropped with their last value, live lists.
#include "indicators/utils/multi_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace {

using Map = Vektra::Utils::MultiMap<std::string, int>;

// Returns a copy, so later changes to the map do not show in it. An absent key gives an empty
// vector, which is why the table checks presence separately.
std::vector<int> values_of(Map& m, const std::string& key) {
    Map::List* list = nullptr;
    return m.TryGetValue(key, list) ? *list : std::vector<int>{};
}

// The result field matters only for remove steps. It defaults to true, so only removals that
// should fail have to spell it out.
struct Step {
    enum Kind { add, remove } kind;
    const char* key;
    int value;
    bool result = true;  // what Remove returns
};

// The key here is the one inspected after all the steps have run, and it need not be one that the
// last step touched.
struct MultiMapCase {
    const char* what;
    std::vector<Step> steps;
    const char* key;
    bool present;
    std::vector<int> values;
};

// Each case plays its steps on a new map, checks every removal as it happens, and then looks at
// one key. Cases therefore do not depend on their order.
TEST(MultiMap, AddAndRemoveTable) {
    const MultiMapCase cases[] = {
        {"add keeps insertion order",
         {{Step::add, "a", 3}, {Step::add, "a", 1}},
         "a",
         true,
         {3, 1}},
        {"duplicates are kept",
         {{Step::add, "a", 2}, {Step::add, "a", 2}, {Step::add, "a", 2}},
         "a",
         true,
         {2, 2, 2}},
        {"remove takes the first equal value only",
         {{Step::add, "a", 2}, {Step::add, "a", 5}, {Step::add, "a", 2}, {Step::remove, "a", 2}},
         "a",
         true,
         {5, 2}},
        {"remove of the last value drops the key",
         {{Step::add, "a", 7}, {Step::remove, "a", 7}},
         "a",
         false,
         {}},
        {"remove of an absent key is false",
         {{Step::add, "a", 7}, {Step::remove, "b", 7, false}},
         "a",
         true,
         {7}},
        {"remove of a value the key lacks is false and keeps the key",
         {{Step::add, "a", 7}, {Step::remove, "a", 8, false}},
         "a",
         true,
         {7}},
        {"keys are independent",
         {{Step::add, "a", 1}, {Step::add, "b", 2}, {Step::remove, "a", 1}},
         "b",
         true,
         {2}},
        {"a dropped key can come back",
         {{Step::add, "a", 1}, {Step::remove, "a", 1}, {Step::add, "a", 4}},
         "a",
         true,
         {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Map m;
        for (const Step& s : c.steps) {
            if (s.kind == Step::add)
                m.Add(s.key, s.value);
            else
                EXPECT_EQ(m.Remove(s.key, s.value), s.result);
        }
        // Starting from null lets one check cover both outcomes: a successful lookup has to set
        // the pointer and a failed one has to leave it null.
        Map::List* list = nullptr;
        EXPECT_EQ(m.TryGetValue(c.key, list), c.present);
        EXPECT_EQ(list != nullptr, c.present);
        EXPECT_EQ(values_of(m, c.key), c.values);
    }
}

// The pointer refers to the map's own list, so a value pushed through it appears in later lookups,
// and a later Add on the same key appears through the pointer. Here 1, then 9, then 3 are seen
// from both sides.
TEST(MultiMap, TryGetValueGivesTheLiveList) {
    Map m;
    m.Add("a", 1);
    Map::List* list = nullptr;
    ASSERT_TRUE(m.TryGetValue("a", list));
    list->push_back(9);
    m.Add("a", 3);
    EXPECT_EQ(*list, (std::vector<int>{1, 9, 3}));
    EXPECT_EQ(values_of(m, "a"), (std::vector<int>{1, 9, 3}));
}

// Looking up the keys and counting them are separate checks, so a key left behind with an empty
// list would also be noticed.
TEST(MultiMap, ClearRemovesEveryKey) {
    Map m;
    m.Add("a", 1);
    m.Add("b", 2);
    m.Clear();
    Map::List* list = nullptr;
    EXPECT_FALSE(m.TryGetValue("a", list));
    EXPECT_FALSE(m.TryGetValue("b", list));
    EXPECT_EQ(m.key_count(), 0u);
}

// Keys that are references to scene objects compare by identity: an object that
// has gone still matches only its own key, not another gone object's.
TEST(MultiMap, ReferenceKeysCompareByIdentity) {
    engine::World world;
    using RefMap = Vektra::Utils::MultiMap<engine::Ref<engine::Transform>, int,
                                           Vektra::Utils::RefIdentity, Vektra::Utils::RefIdentity>;
    engine::Transform& a = world.create_object("A").transform();
    engine::Transform& b = world.create_object("B").transform();
    // The references are taken while both objects are alive. The plain references a and b must not
    // be used once the objects have gone, while ra and rb can still serve as keys.
    engine::Ref<engine::Transform> ra(&a), rb(&b);
    RefMap m;
    m.Add(ra, 1);
    m.Add(rb, 2);
    a.object().destroy();
    b.object().destroy();
    // The frame lets the world finish the two removals, after which both references test as empty.
    world.step_frame(1.0f / 60.0f);
    // Both keys now being empty is the point of the test: a comparison by the object pointed to
    // would see two nulls and treat them as equal.
    ASSERT_FALSE(ra);
    ASSERT_FALSE(rb);
    RefMap::List* list = nullptr;
    // Each gone key has to find its own value, 1 for the first and 2 for the second, so entries
    // can still be looked up and removed after their target is destroyed.
    ASSERT_TRUE(m.TryGetValue(ra, list));
    EXPECT_EQ(*list, std::vector<int>{1});
    ASSERT_TRUE(m.TryGetValue(rb, list));
    EXPECT_EQ(*list, std::vector<int>{2});
    // A reference that never pointed at anything is empty too, but it has no identity in common
    // with either key and must find nothing.
    EXPECT_FALSE(m.TryGetValue(engine::Ref<engine::Transform>(), list));
}

}  // namespace
