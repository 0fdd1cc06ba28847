// Console commands for the direction indicators:
//   indicators PATH                 print the indicators the register keeps for the
//                                   object at PATH, in creation order ("none": none)
//   expect-indicators PATH N        fail unless the register keeps N live indicators for it
//   expect-register-size MAX        fail when the register holds more than MAX indicators
//                                   (its children) or keeps more than MAX targets
#include <string>

#include "engine/console/console.h"
#include "engine/scene/scene_object.h"
#include "engine/types/json_text.h"
#include "indicators/direction_register.h"

namespace Vektra {
namespace {

using engine::Console;

const std::vector<engine::Ref<DirectionIndicator>>* indicators_at(Console& c,
                                                                  const std::string& path) {
    DirectionRegister* r = DirectionRegister::Instance();
    if (!r) throw engine::ExpectationFailed("no live DirectionRegister");
    return r->indicators_of(&c.object_at(path).transform());
}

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

int count_argument(const std::string& command, const std::string& text) {
    try {
        size_t used = 0;
        int n = std::stoi(text, &used);
        if (used != text.size() || n < 0) throw std::invalid_argument("count");
        return n;
    } catch (const std::logic_error&) {
        throw engine::DataError(command + ": not a count: " + engine::excerpt(text));
    }
}

void expect_register_size(Console&, const Console::Args& args, std::string_view) {
    const int most = count_argument("expect-register-size", args[0]);
    DirectionRegister* r = DirectionRegister::Instance();
    if (!r) throw engine::ExpectationFailed("no live DirectionRegister");
    const int children = r->transform().child_count();
    const size_t targets = r->target_count();
    if (children > most || targets > size_t(most))
        throw engine::ExpectationFailed("expected at most " + std::to_string(most) +
                                        " indicators in the register, found " +
                                        std::to_string(children) + " for " +
                                        std::to_string(targets) + " targets");
}

}  // namespace

void install_indicator_commands() {
    Console::add({"expect-register-size", "expect-register-size MAX",
                  "fail when the direction register holds more than MAX indicators or targets",
                  1, 1, expect_register_size});
    Console::add_command("indicators", "indicators PATH",
                         "print the indicators the register keeps for the object at PATH, in "
                         "creation order (\"none\": none)",
                         [](Console& c, const Console::Args& args, std::string_view) {
                             if (args.size() != 1)
                                 throw engine::DataError("usage: indicators PATH");
                             int live = 0;
                             c.print(describe(indicators_at(c, args[0]), live));
                         });
    Console::add_command(
        "expect-indicators", "expect-indicators PATH N",
        "fail unless the register keeps N live indicators for it",
        [](Console& c, const Console::Args& args, std::string_view) {
            if (args.size() != 2) throw engine::DataError("usage: expect-indicators PATH N");
            int want = 0;
            try {
                size_t used = 0;
                want = std::stoi(args[1], &used);
                if (used != args[1].size()) throw std::invalid_argument("count");
            } catch (const std::logic_error&) {
                throw engine::DataError("expect-indicators: not a count: " + args[1]);
            }
            int live = 0;
            std::string text = describe(indicators_at(c, args[0]), live);
            if (live != want)
                throw engine::ExpectationFailed("expected " + std::to_string(want) +
                                                " indicators for " + args[0] + ", found " +
                                                std::to_string(live) + ": " + text);
        });
}

}  // namespace Vektra
