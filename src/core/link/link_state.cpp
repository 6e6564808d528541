/*
 * Holds one process-wide LinkState in a function-local static, starting at Searching.
 */
#include "core/link/link_state.h"

namespace {
struct LoopLink {
    LinkState link_state = Searching;
};
LoopLink& loopLink()
{
    static LoopLink state;
    return state;
}
}  // namespace

LinkState linkState() { return loopLink().link_state; }
void setLinkState(LinkState state) { loopLink().link_state = state; }
