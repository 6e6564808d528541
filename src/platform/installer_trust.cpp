#include "platform/installer_trust.h"

// The installer is a Windows program. Handed to the desktop here it could be
// started through Wine, unchecked: it is never started on Linux.
InstallerTrust platformInstallerTrust(const std::string&)
{
    return InstallerTrust::NotRunHere;
}
