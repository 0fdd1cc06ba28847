#include "app/window/gpu_timer.h"

namespace app::window {

bool GpuTimer::create() {
    destroy();
    // A driver that keeps no time says so with a counter of no bits.
    GLint bits = 0;
    gl::GetQueryiv(GL_TIME_ELAPSED, GL_QUERY_COUNTER_BITS, &bits);
    if (bits <= 0) return false;
    gl::GenQueries(ring, queries_.data());
    pending_.fill(false);
    next_ = 0;
    active_ = false;
    latest_.reset();
    ok_ = queries_[0] != 0;
    return ok_;
}

void GpuTimer::destroy() {
    if (queries_[0]) gl::DeleteQueries(ring, queries_.data());
    queries_.fill(0);
    ok_ = false;
}

void GpuTimer::begin() {
    if (!ok_) return;
    if (active_) end();
    size_t i = size_t(next_);
    if (pending_[i]) {  // not read back after a whole ring of frames: drop it
        GLuint64 ns = 0;
        gl::GetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &ns);
        latest_ = double(ns) * 1e-9;
        pending_[i] = false;
    }
    gl::BeginQuery(GL_TIME_ELAPSED, queries_[i]);
    active_ = true;
}

void GpuTimer::end() {
    if (!ok_ || !active_) return;
    gl::EndQuery(GL_TIME_ELAPSED);
    pending_[size_t(next_)] = true;
    next_ = (next_ + 1) % ring;
    active_ = false;
}

std::optional<double> GpuTimer::latest() {
    if (!ok_) return std::nullopt;
    // The oldest pending queries first; stop at the first not yet done.
    for (int k = 0; k < ring; ++k) {
        size_t i = size_t((next_ + k) % ring);
        if (!pending_[i]) continue;
        GLint available = 0;
        gl::GetQueryObjectiv(queries_[i], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) break;
        GLuint64 ns = 0;
        gl::GetQueryObjectui64v(queries_[i], GL_QUERY_RESULT, &ns);
        latest_ = double(ns) * 1e-9;
        pending_[i] = false;
    }
    return latest_;
}

}  // namespace app::window
