#include "platform/installer_trust.h"

#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

#include <optional>

#include "platform/windows/utf16.h"

InstallerTrust platformInstallerTrust(const std::string& path)
{
    const std::optional<std::wstring> file = utf16FromUtf8(path);
    if (!file || file->empty()) return InstallerTrust::NotSigned;

    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = file->c_str();
    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    // A revoked certificate is no signature; a check that cannot be made fails too.
    trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &fileInfo;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // INVALID_HANDLE_VALUE: nobody is asked anything.
    const HWND noUser = static_cast<HWND>(INVALID_HANDLE_VALUE);
    const LONG status = ::WinVerifyTrust(noUser, &action, &trust);
    // The verification keeps state until it is closed, whatever it found.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(noUser, &action, &trust);
    return status == ERROR_SUCCESS ? InstallerTrust::Signed : InstallerTrust::NotSigned;
}
