/*
 * Forwards each call to the shared advertising instance and keeps no state; the rewarded video's
 * callback is moved along, so no copy of it stays here.
 */
#include "game/ads/ads.h"

#include "platform/ads/advertising.h"

namespace game::ads {

using platform::ads::Advertising;

void initialise() { Advertising::instance().initialise(); }
void show_banner(int position, int type) { Advertising::instance().show_banner(position, type); }
void hide_banner() { Advertising::instance().hide_banner(); }
void show_interstitial() { Advertising::instance().show_interstitial(); }
void show_rewarded_video(std::function<void(bool)> on_complete) {
    Advertising::instance().show_rewarded_video(std::move(on_complete));
}

}  // namespace game::ads
