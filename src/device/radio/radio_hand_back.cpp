#include "device/radio/radio_hand_back.h"

#include "device/link/link.h"
#include "device/radio/radio_state.h"
#include "device/radio/rf_poller.h"

void handRadioBack(RadioModuleKind kind)
{
    if (!radioSuspended() || !linkIsOpen())
        return;
    if (kind == RadioModuleKind::Rf)
        sendRfMonitorClosing();
    else
        resumeRadio();
}
