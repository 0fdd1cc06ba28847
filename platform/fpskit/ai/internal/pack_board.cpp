/*
 * Finds a pack's board by linear search and appends one when missing, so earlier indices never
 * shift.
 */
#include "platform/fpskit/ai/internal/pack_board.h"

namespace fpskit {

int PackBoards::board_of(engine::ObjectId pack) {
    for (size_t i = 0; i < boards_.size(); ++i)
        if (boards_[i].pack == pack) return int(i);
    boards_.push_back({});
    boards_.back().pack = pack;
    return int(boards_.size() - 1);
}

}  // namespace fpskit
