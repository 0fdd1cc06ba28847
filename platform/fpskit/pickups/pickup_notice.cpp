/*
 * Formats the latest pickup line into a fixed buffer and shows it on a label. The serial number
 * tells the notice that a new line has come, even when the text is the same.
 */
#include "platform/fpskit/pickups/pickup_notice.h"

#include <algorithm>
#include <charconv>

#include "engine/data/registry.h"
#include "engine/ui/label.h"

namespace fpskit {
ENGINE_TYPE(fpskit::PickupNotice, "PickupNotice") { t.field("time", &fpskit::PickupNotice::time); }
}  // namespace fpskit

namespace fpskit {

void PickupNews::report(int amount, std::string_view what) {
    char* p = text_.data();
    char* const end = p + text_.size();
    *p++ = '+';
    // Stops one short of the end to leave room for the space; the words after it are cut to fit.
    p = std::to_chars(p, end - 1, amount).ptr;
    *p++ = ' ';
    const size_t n = std::min(what.size(), size_t(end - p));
    std::copy_n(what.data(), n, p);
    length_ = size_t(p + n - text_.data());
    time_ = world_.time.time;
    ++serial_;
}

void PickupNotice::on_frame() {
    const PickupNews& news = world().service<PickupNews>();
    const double now = world().time.time;
    // The time is -1 until the first report, which keeps the empty starting line from being shown.
    if (news.serial() != shown_ && news.time() >= 0) {
        shown_ = news.serial();
        engine::Label& label = require_component<engine::Label>();
        label.text.assign(news.line());
        showing_ = true;
    }
    if (showing_ && now - news.time() >= time) {
        showing_ = false;
        require_component<engine::Label>().text.clear();
    }
}

}  // namespace fpskit
