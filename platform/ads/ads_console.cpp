// Console commands of the advertising simulator:
//   ads-available BOOL         advertisements fill or not
//   ads-fill-delay SECONDS     unscaled seconds from a call to the screen
//   ads-watch-to-end BOOL      the simulated viewer watches rewarded videos to the end
//   ads-auto-close BOOL        the simulated viewer closes full-screen advertisements
//   ads-video-length SECONDS   a rewarded video's countdown
//   ads-close                  the close control of the full-screen advertisement
//   ads-status                 print what is on screen
//   ads-calls                  print the advertising calls, numbered as in the call record
//   expect-ad-call TEXT        fail unless a call since the last expect-ad-call reads TEXT
//                              ("show_banner 1 1", "hide_banner", "show_rewarded_video")
//   expect-banner POSITION TYPE|none   fail unless that banner (or none) is on screen
#include <cmath>

#include "engine/console/console.h"
#include "platform/ads/advertising.h"

namespace platform::ads {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;

uint64_t g_expect_cursor = 0;  // the number of the last call an expect-ad-call matched

bool parse_bool(const std::string& s, const char* usage) {
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    throw DataError(std::string("usage: ") + usage + " (\"" + s + "\" is not true or false)");
}

float parse_seconds(const std::string& s, const char* usage) {
    try {
        size_t used = 0;
        float v = std::stof(s, &used);
        if (used == s.size() && std::isfinite(v) && v >= 0.0f) return v;
    } catch (const std::exception&) {
    }
    throw DataError(std::string("usage: ") + usage + " (\"" + s + "\" is not a number of seconds)");
}

int parse_int(const std::string& s, const char* usage) {
    try {
        size_t used = 0;
        int v = std::stoi(s, &used);
        if (used == s.size()) return v;
    } catch (const std::exception&) {
    }
    throw DataError(std::string("usage: ") + usage + " (\"" + s + "\" is not a whole number)");
}

void need(const Console::Args& args, size_t n, const char* usage) {
    if (args.size() < n) throw DataError(std::string("usage: ") + usage);
}

std::string status() {
    Advertising& a = Advertising::instance();
    std::string s = "ads: banner ";
    if (const Advertising::Banner* b = a.banner())
        s += std::to_string(b->position) + " " + std::to_string(b->type);
    else
        s += "none";
    s += ", full screen ";
    if (const Advertising::FullScreen* f = a.full_screen()) {
        s += f->kind == Advertising::FullScreenKind::interstitial ? "interstitial"
                                                                  : "rewarded video";
        s += f->on_screen ? " on screen" : " filling";
        if (f->kind == Advertising::FullScreenKind::rewarded_video)
            s += ", countdown " + std::to_string(f->countdown);
    } else {
        s += "none";
    }
    return s;
}

}  // namespace

void install_ads_commands() {
    auto setting_bool = [](const char* name, const char* usage, const char* help,
                           bool Advertising::Simulator::*m) {
        Console::add_command(name, usage, help,
                             [usage, m](Console&, const Console::Args& a, std::string_view) {
                                 need(a, 1, usage);
                                 Advertising::instance().simulator.*m = parse_bool(a[0], usage);
                             });
    };
    auto setting_seconds = [](const char* name, const char* usage, const char* help,
                              float Advertising::Simulator::*m) {
        Console::add_command(name, usage, help,
                             [usage, m](Console&, const Console::Args& a, std::string_view) {
                                 need(a, 1, usage);
                                 Advertising::instance().simulator.*m = parse_seconds(a[0], usage);
                             });
    };
    setting_bool("ads-available", "ads-available BOOL", "whether advertisements fill",
                 &Advertising::Simulator::available);
    setting_bool("ads-watch-to-end", "ads-watch-to-end BOOL",
                 "whether the simulated viewer watches rewarded videos to the end",
                 &Advertising::Simulator::watch_to_end);
    setting_bool("ads-auto-close", "ads-auto-close BOOL",
                 "whether the simulated viewer closes full-screen advertisements",
                 &Advertising::Simulator::auto_close);
    setting_seconds("ads-fill-delay", "ads-fill-delay SECONDS",
                    "set the unscaled seconds from a call to the screen",
                    &Advertising::Simulator::fill_delay);
    setting_seconds("ads-video-length", "ads-video-length SECONDS",
                    "set a rewarded video's countdown", &Advertising::Simulator::video_seconds);
    Console::add_command(
        "ads-close", "ads-close", "press the close control of the full-screen advertisement",
        [](Console&, const Console::Args&, std::string_view) {
            Advertising& a = Advertising::instance();
            if (!a.full_screen() || !a.full_screen()->on_screen)
                throw DataError("ads-close: no full-screen advertisement is on screen");
            a.close_full_screen();
        });
    Console::add_command(
        "ads-status", "ads-status", "print what is on screen",
        [](Console& c, const Console::Args&, std::string_view) { c.print(status()); });
    Console::add_command("ads-calls", "ads-calls",
                         "print the advertising calls, numbered as in the call record",
                         [](Console& c, const Console::Args&, std::string_view) {
                             for (const Advertising::Call& call : Advertising::instance().calls())
                                 c.print("call " + std::to_string(call.number) + " (frame " +
                                         std::to_string(call.frame) + "): ad " + call.text());
                         });
    Console::add_command("expect-ad-call", "expect-ad-call TEXT",
                         "fail unless a call since the last expect-ad-call reads TEXT "
                         "(\"show_banner 1 1\", \"hide_banner\", \"show_rewarded_video\")",
                         [](Console&, const Console::Args&, std::string_view rest) {
                             std::string want(rest);
                             if (want.size() >= 2 && want.front() == '"' && want.back() == '"')
                                 want = want.substr(1, want.size() - 2);
                             if (want.empty()) throw DataError("usage: expect-ad-call TEXT");
                             for (const Advertising::Call& call : Advertising::instance().calls()) {
                                 if (call.number <= g_expect_cursor) continue;
                                 if (call.text() == want) {
                                     g_expect_cursor = call.number;
                                     return;
                                 }
                             }
                             throw ExpectationFailed("no advertising call \"" + want +
                                                     "\" since the last expect-ad-call");
                         });
    Console::add_command(
        "expect-banner", "expect-banner POSITION TYPE|none",
        "fail unless that banner (or none) is on screen",
        [](Console&, const Console::Args& args, std::string_view) {
            const char* usage = "expect-banner POSITION TYPE|none";
            need(args, 1, usage);
            const Advertising::Banner* b = Advertising::instance().banner();
            if (args[0] == "none") {
                if (b) throw ExpectationFailed(status() + ", expected no banner");
                return;
            }
            need(args, 2, usage);
            int position = parse_int(args[0], usage), type = parse_int(args[1], usage);
            if (!b || b->position != position || b->type != type)
                throw ExpectationFailed(status() + ", expected banner " + args[0] + " " + args[1]);
        });
}

}  // namespace platform::ads
