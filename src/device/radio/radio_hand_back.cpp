/*
 * Sends the radio's hand-back for a module kind: the RF monitor's closing command for RF, a plain
 * resume otherwise. RadioHandBack does it at most once, through now() or its destructor.
 */
#include "device/radio/radio_hand_back.h"

#include "device/link/link.h"
#include "device/radio/radio_state.h"
#include "device/radio/rf_poller.h"

namespace {

void sendHandBack(RadioModuleKind kind)
{
    if (kind == RadioModuleKind::Rf)
        sendRfMonitorClosing();
    else
        resumeRadio();
}

}  // namespace

void handRadioBack(RadioModuleKind kind)
{
    if (!radioSuspended() || !linkIsOpen())
        return;
    sendHandBack(kind);
}

void handRadioBackAfterStop(RadioModuleKind kind)
{
    if (linkIsOpen())
        sendHandBack(kind);
}

bool RadioHandBack::now()
{
    if (!done_) {
        done_ = true;
        if (stopped_)
            handRadioBackAfterStop(kind_);
        else
            handRadioBack(kind_);
    }
    // Later calls send nothing and only report whether the link is still open.
    return linkIsOpen();  // a write that failed closed the link
}
