#include "engine/sequence/frame_pool.h"

#include <new>

#include "engine/core/sanitizer.h"

namespace engine::frame_pool {

namespace {

constexpr std::size_t step = 64;
constexpr std::size_t classes = 64;  // up to 4 KiB

struct FreeFrame {
    FreeFrame* next;
};

// Blocks kept for reuse, per size class; reachable until the thread ends.
struct Lists {
    FreeFrame* heads[classes] = {};
    ~Lists() {
        for (FreeFrame*& head : heads)
            while (head) {
                FreeFrame* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
};

Lists& lists() {
    thread_local Lists l;
    return l;
}

// Under AddressSanitizer every frame goes to the heap, so a use after the end of
// a sequence is still caught.
constexpr bool pooled = !address_sanitizer;

std::size_t class_of(std::size_t size) { return pooled ? (size + step - 1) / step : 0; }

}  // namespace

void* allocate(std::size_t size) {
    std::size_t c = class_of(size);
    if (c == 0 || c > classes) return ::operator new(size);
    FreeFrame*& head = lists().heads[c - 1];
    if (FreeFrame* f = head) {
        head = f->next;
        return f;
    }
    return ::operator new(c * step);
}

void release(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    std::size_t c = class_of(size);
    if (c == 0 || c > classes) {
        ::operator delete(frame);
        return;
    }
    FreeFrame* f = static_cast<FreeFrame*>(frame);
    FreeFrame*& head = lists().heads[c - 1];
    f->next = head;
    head = f;
}

}  // namespace engine::frame_pool
