#include "platform/download_folder.h"

#include "platform/environment.h"
#include "platform/files.h"

// Windows keeps the download folder in the profile; the XDG files do not exist there.
std::optional<std::string> platformDownloadFolder()
{
    const std::optional<std::string> profile = platformProfileFolder();
    if (!profile) return std::nullopt;
    if (platformIsFolder(*profile + "\\Downloads")) return *profile + "\\Downloads";
    if (platformIsFolder(*profile)) return profile;
    return std::nullopt;
}
