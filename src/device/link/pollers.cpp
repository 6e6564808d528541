#include "device/link/pollers.h"

#include "device/link/session_parts.h"

void registerPoller(PollerSlot slot, FramePoller* poller)
{
    currentSession().parts().pollers[static_cast<size_t>(slot)] = poller;
}

void handFrameToPollers(const Response& frame)
{
    // A poller may leave its slot while it takes the frame (its window closed).
    for (FramePoller*& poller : currentSession().parts().pollers)
        if (poller)
            poller->takeFrame(frame);
}
