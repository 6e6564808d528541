// The BLE module firmware update as the user sees it: the file chooser, the
// file's messages, the progress window over the update procedure and the
// message of a failure.
#pragma once

// The "BLE module firmware update" menu item. Runs the whole update inside
// the callback; with no device connected it does nothing.
void onBleFirmwareUpdate();
