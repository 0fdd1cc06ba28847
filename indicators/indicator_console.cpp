// Console commands for the direction indicators:
//   indicators PATH                 print the indicators the register keeps for the
//                                   object at PATH, in creation order ("none": none)
//   expect-indicators PATH N        fail unless the register keeps N live indicators for it
//   expect-register-size MAX        fail when the register holds more than MAX indicators
//                                   (its children) or keeps more than MAX targets
#include <climits>
#include <string>

#include "engine/console/console.h"
#include "engine/scene/scene_object.h"
#include "indicators/direction_register.h"

namespace Vektra {
namespace {

using engine::Console;

// A missing register fails the command instead of reading as an empty list, so even an expected
// count of 0 needs a live one. The result is null when the object has no indicators; otherwise it
// points into the register's own map, so use it at once and do not keep it.
const std::vector<engine::Ref<DirectionIndicator>>* indicators_at(Console& c,
                                                                  const std::string& path) {
    DirectionRegister* r = DirectionRegister::Instance();
    if (!r) throw engine::ExpectationFailed("no live DirectionRegister");
    return r->indicators_of(&c.object_at(path).transform());
}

// Builds text such as "Damage(shown) Waypoint(hidden)" and counts the same entries in `live`.
// References that no longer resolve are skipped in both, so a null list, an empty one and one with
// only such references all give "none" and 0.
std::string describe(const std::vector<engine::Ref<DirectionIndicator>>* list, int& live) {
    std::string text;
    live = 0;
    if (list)
        for (const auto& ref : *list) {
            DirectionIndicator* d = ref.get();
            if (!d) continue;
            ++live;
            if (!text.empty()) text += ' ';
            text += direction_indicator_type_name(d->IndicatorType) +
                    (d->shown() ? "(shown)" : "(hidden)");
        }
    return text.empty() ? "none" : text;
}

void expect_register_size(Console&, const Console::Args& args, std::string_view) {
    const int most = Console::whole_arg("expect-register-size", args[0], 0, INT_MAX);
    DirectionRegister* r = DirectionRegister::Instance();
    if (!r) throw engine::ExpectationFailed("no live DirectionRegister");
    const int children = r->transform().child_count();
    const size_t targets = r->target_count();
    // Either count alone can fail the check: with MAX 3, 2 children but 4 targets still fail.
    // Children are counted whatever they are, and targets come from the map, so entries left
    // behind without an object show up too. The range given to whole_arg starts at 0, which keeps
    // the cast to size_t from turning a negative into a huge limit.
    if (children > most || targets > size_t(most))
        throw engine::ExpectationFailed(
            "expected at most " + std::to_string(most) + " indicators in the register, found " +
            std::to_string(children) + " for " + std::to_string(targets) + " targets");
}

void print_indicators(Console& c, const Console::Args& args, std::string_view) {
    int live = 0;
    c.print(describe(indicators_at(c, args[0]), live));
}

void expect_indicators(Console& c, const Console::Args& args, std::string_view) {
    const int want = Console::whole_arg("expect-indicators", args[1], 0, INT_MAX);
    int live = 0;
    std::string text = describe(indicators_at(c, args[0]), live);
    // The match is exact, and hidden indicators count as well as shown ones. One shown Damage
    // entry beside a dead reference gives 1, so an expected 2 fails and the message ends with
    // "found 1: Damage(shown)".
    if (live != want)
        throw engine::ExpectationFailed("expected " + std::to_string(want) + " indicators for " +
                                        args[0] + ", found " + std::to_string(live) + ": " + text);
}

}  // namespace

// The handlers index `args` without testing its size, so the argument counts given here must agree
// with what they read: one for the first two commands, two for expect-indicators.
void install_indicator_commands() {
    Console::add({"expect-register-size", "expect-register-size MAX",
                  "fail when the direction register holds more than MAX indicators or targets", 1,
                  1, expect_register_size});
    Console::add({"indicators", "indicators PATH",
                  "print the indicators the register keeps for the object at PATH, in creation "
                  "order (\"none\": none)",
                  1, 1, print_indicators});
    Console::add({"expect-indicators", "expect-indicators PATH N",
                  "fail unless the register keeps N live indicators for it", 2, 2,
                  expect_indicators});
}

}  // namespace Vektra
