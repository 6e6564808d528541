// "Device reset": command 0xFA, then one exchange whose answer is not looked at.
#pragma once

// False without a device, or when the command never left.
bool resetDevice();
