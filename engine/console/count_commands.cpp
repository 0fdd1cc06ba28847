// What a world holds, counted for long sessions: a run that plays the same level
// again and again must come back to the same counts, or something piles up (objects
// never destroyed, sequences never ended, hooks never removed).
//   counts                  print the counts
//   counts-mark             remember them
//   expect-counts-flat [N]  fail when one is more than N above what was remembered
#include <array>
#include <string>

#include "engine/console/console.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct Counts {
    static constexpr std::array<const char*, 3> names = {"objects", "sequences", "hooks"};
    std::array<size_t, names.size()> values{};
};

Counts count(World& w) {
    const size_t hooks = w.input_hooks.size() + w.simulation_hooks.size() + w.scene_hooks.size() +
                         w.physics_hooks.size() + w.render_hooks.size() + w.end_hooks.size();
    return {{w.object_count(), w.scheduler().running_count(), hooks}};
}

std::string text(const Counts& c) {
    std::string out;
    for (size_t i = 0; i < c.values.size(); ++i)
        out += (i ? ", " : "") + std::string(Counts::names[i]) + " " + std::to_string(c.values[i]);
    return out;
}

// The counts a world's console remembered last.
struct CountMark final : WorldService {
    explicit CountMark(World&) {}
    bool marked = false;
    Counts counts;
};

}  // namespace

void install_count_commands() {
    Console::add({"counts", "counts",
                  "print what the world holds: objects, running sequences, frame hooks", 0, 0,
                  [](Console& c, const Console::Args&, std::string_view) {
                      c.print(text(count(c.world())));
                  }});
    Console::add({"counts-mark", "counts-mark", "remember the counts for expect-counts-flat", 0, 0,
                  [](Console& c, const Console::Args&, std::string_view) {
                      CountMark& mark = c.world().service<CountMark>();
                      mark.counts = count(c.world());
                      mark.marked = true;
                  }});
    Console::add({"expect-counts-flat", "expect-counts-flat [SLACK]",
                  "fail when a count is more than SLACK (0) above what counts-mark remembered", 0,
                  1, [](Console& c, const Console::Args& a, std::string_view) {
                      const double slack =
                          a.empty() ? 0 : Console::number_arg("expect-counts-flat", a[0]);
                      const CountMark& mark = c.world().service<CountMark>();
                      if (!mark.marked)
                          throw ExpectationFailed("no counts remembered (counts-mark)");
                      const Counts now = count(c.world());
                      for (size_t i = 0; i < now.values.size(); ++i)
                          if (double(now.values[i]) > double(mark.counts.values[i]) + slack)
                              throw ExpectationFailed("the counts grew: " + text(now) + ", not " +
                                                      text(mark.counts));
                  }});
}

}  // namespace engine
