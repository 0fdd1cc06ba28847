#pragma once
// Coroutine frames of timed sequences come from here: free lists by size class
// (64-byte steps up to 4 KiB; larger frames go to the heap directly), so a
// sequence started again and again (a reload, a kill camera, a panel's fade)
// reuses the frame of one that ended instead of allocating. Frames are only
// ever used on the thread that made them.
#include <cstddef>

namespace engine::frame_pool {

void* allocate(std::size_t size);
void release(void* frame, std::size_t size) noexcept;

}  // namespace engine::frame_pool
