/*
 * Ends a suspended radio's service mode when the link is open: RF modules go through
 * sendRfMonitorClosing, all others through resumeRadio.
 */
#include "radio/radio_hand_back.h"

#include "link/link.h"
#include "radio/radio_state.h"
#include "radio/rf_poller.h"

void handRadioBack(RadioModuleKind kind)
{
    if (!radioSuspended() || !linkIsOpen())
        return;
    if (kind == RadioModuleKind::Rf)
        sendRfMonitorClosing();
    else
        resumeRadio();
}
