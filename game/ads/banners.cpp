/*
 * Drives the ad banner from scene objects in two ways. The DelayedBanner types hide the banner on
 * creation, then start a sequence by name that shows one at the position their constructor passed.
 * bannerload works the other way round, showing first and hiding when its sequence ends.
 */
#include "game/ads/banners.h"

#include "engine/data/registry.h"
#include "game/ads/ads.h"

namespace game {

// The registered sequence name must match the string the constructor hands to DelayedBanner, since
// start_sequence is given that string.
ENGINE_TYPE(bannerbottom2, "bannerbottom2") {
    t.sequence("banerBOTTOM", &bannerbottom2::show_later);
}
ENGINE_TYPE(bannertop, "bannertop") { t.sequence("banerBOTTOM", &bannertop::show_later); }
ENGINE_TYPE(bannertop2, "bannertop2") { t.sequence("banerBOTTOM", &bannertop2::show_later); }
ENGINE_TYPE(bannertop3, "bannertop3") { t.sequence("banerTOP3", &bannertop3::show_later); }
ENGINE_TYPE(bannerload, "bannerload") {
    t.operation("topbanner", &bannerload::topbanner);
    t.sequence("loadcompleate", &bannerload::loadcompleate);
}

void DelayedBanner::on_created() { ads::hide_banner(); }

engine::Sequence DelayedBanner::show_later() {
    co_await engine::wait_seconds(0.2f);
    ads::show_banner(position_, ads::SmartBanner);
}

void DelayedBanner::on_before_first_frame() { start_sequence(sequence_name_); }

bannerbottom2::bannerbottom2() : DelayedBanner(ads::BOTTOM2, "banerBOTTOM") {}
// The sequence name does not choose the place: this type shares "banerBOTTOM" but shows at TOP.
bannertop::bannertop() : DelayedBanner(ads::TOP, "banerBOTTOM") {}
bannertop2::bannertop2() : DelayedBanner(ads::TOP2, "banerBOTTOM") {}
bannertop3::bannertop3() : DelayedBanner(ads::TOP3, "banerTOP3") {}

void bannerload::on_before_first_frame() {
    topbanner();
    start_sequence("loadcompleate");
}

void bannerload::topbanner() { ads::show_banner(ads::TOP2, ads::SmartBanner); }

engine::Sequence bannerload::loadcompleate() {
    co_await engine::wait_seconds(5.0f);
    ads::hide_banner();
}

}  // namespace game
