// Whether a downloaded installer may be started. It comes over plain HTTP, so
// anyone on the way could have replaced it: only a signature that the system
// itself verifies makes it safe to run.
#pragma once

#include <string>

enum class InstallerTrust {
    Signed,      // its Authenticode signature verifies: it may be started
    NotSigned,   // no signature, or one that does not verify: never started
    NotRunHere,  // this system never starts it (a Windows installer on Linux)
};

// Windows: WinVerifyTrust on the file (revocation checked along the chain, no
// dialog). Linux: always NotRunHere, without looking at the file.
InstallerTrust platformInstallerTrust(const std::string& path);
