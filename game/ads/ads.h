#pragma once
// The game's calls into the advertising package. Banner positions and types
// are the integers the package takes.
#include <functional>

namespace game::ads {

inline constexpr int TOP = 0;
inline constexpr int TOP2 = 1;
inline constexpr int TOP3 = 2;
inline constexpr int BOTTOM = 3;
inline constexpr int BOTTOM2 = 4;

inline constexpr int Banner = 0;
inline constexpr int SmartBanner = 1;
inline constexpr int Adaptive = 2;

void initialise();
void show_banner(int position, int type = SmartBanner);
void hide_banner();
void show_interstitial();
void show_rewarded_video(std::function<void(bool)> on_complete);

}  // namespace game::ads
