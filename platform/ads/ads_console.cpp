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

#include "engine/console/console.h"
#include "platform/ads/advertising.h"

namespace platform::ads {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;

// Calls numbered up to this value are skipped, so one recorded call satisfies at most one
// expectation. A failed expectation leaves it unchanged.
uint64_t g_expect_cursor = 0;  // the number of the last call an expect-ad-call matched

// Builds the one-line state used by ads-status and by the failure messages of expect-banner, such
// as "ads: banner 1 2, full screen rewarded video on screen, countdown 3.500000".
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

// A day: longer than any advertisement a script waits for.
constexpr double most_seconds = 86400;

template <bool Advertising::Simulator::*M>
void set_switch(Console& c, const Console::Args& a, std::string_view) {
    Advertising::instance().simulator.*M = Console::bool_arg(c.command(), a[0]);
}

template <float Advertising::Simulator::*M>
void set_seconds(Console& c, const Console::Args& a, std::string_view) {
    Advertising::instance().simulator.*M =
        float(Console::number_arg(c.command(), a[0], 0, most_seconds));
}

void close(Console&, const Console::Args&, std::string_view) {
    Advertising& a = Advertising::instance();
    if (!a.full_screen() || !a.full_screen()->on_screen)
        throw DataError("ads-close: no full-screen advertisement is on screen");
    a.close_full_screen();
}

void print_status(Console& c, const Console::Args&, std::string_view) {
    c.print(status());
}

void print_calls(Console& c, const Console::Args&, std::string_view) {
    for (const Advertising::Call& call : Advertising::instance().calls())
        c.print("call " + std::to_string(call.number) + " (frame " + std::to_string(call.frame) +
                "): ad " + call.text());
}

// TEXT is the rest of the line, quoted or not.
void expect_call(Console&, const Console::Args&, std::string_view rest) {
    std::string want(rest);
    if (want.size() >= 2 && want.front() == '"' && want.back() == '"')
        want = want.substr(1, want.size() - 2);
    if (want.empty()) Console::usage_error("expect-ad-call");
    for (const Advertising::Call& call : Advertising::instance().calls()) {
        if (call.number <= g_expect_cursor) continue;
        if (call.text() == want) {
            g_expect_cursor = call.number;
            return;
        }
    }
    throw ExpectationFailed("no advertising call \"" + want + "\" since the last expect-ad-call");
}

void expect_banner(Console&, const Console::Args& args, std::string_view) {
    const Advertising::Banner* b = Advertising::instance().banner();
    if (args[0] == "none" && args.size() == 1) {
        if (b) throw ExpectationFailed(status() + ", expected no banner");
        return;
    }
    if (args.size() != 2) Console::usage_error("expect-banner");
    int position = Console::whole_arg("expect-banner", args[0]);
    int type = Console::whole_arg("expect-banner", args[1]);
    if (!b || b->position != position || b->type != type)
        throw ExpectationFailed(status() + ", expected banner " + args[0] + " " + args[1]);
}

}  // namespace

void install_ads_commands() {
    using S = Advertising::Simulator;
    Console::add({"ads-available", "ads-available BOOL", "whether advertisements fill", 1, 1,
                  set_switch<&S::available>});
    Console::add({"ads-watch-to-end", "ads-watch-to-end BOOL",
                  "whether the simulated viewer watches rewarded videos to the end", 1, 1,
                  set_switch<&S::watch_to_end>});
    Console::add({"ads-auto-close", "ads-auto-close BOOL",
                  "whether the simulated viewer closes full-screen advertisements", 1, 1,
                  set_switch<&S::auto_close>});
    Console::add({"ads-fill-delay", "ads-fill-delay SECONDS",
                  "set the unscaled seconds from a call to the screen", 1, 1,
                  set_seconds<&S::fill_delay>});
    Console::add({"ads-video-length", "ads-video-length SECONDS",
                  "set a rewarded video's countdown", 1, 1, set_seconds<&S::video_seconds>});
    Console::add({"ads-close", "ads-close",
                  "press the close control of the full-screen advertisement", 0, 0, close});
    Console::add({"ads-status", "ads-status", "print what is on screen", 0, 0, print_status});
    Console::add({"ads-calls", "ads-calls",
                  "print the advertising calls, numbered as in the call record", 0, 0,
                  print_calls});
    Console::add_command("expect-ad-call", "expect-ad-call TEXT",
                         "fail unless a call since the last expect-ad-call reads TEXT "
                         "(\"show_banner 1 1\", \"hide_banner\", \"show_rewarded_video\")",
                         expect_call);
    Console::add({"expect-banner", "expect-banner POSITION TYPE|none",
                  "fail unless that banner (or none) is on screen", 1, 2, expect_banner});
}

}  // namespace platform::ads
