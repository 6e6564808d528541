// Talking to the program update server: asking which version it offers and
// downloading the installer. No window here: the caller shows the progress
// (and `progress` may keep its window painted).
#pragma once

#include <string>

#include "core/link/operation_progress.h"
#include "platform/tcp.h"
#include "core/update/update_protocol.h"
#include "device/update/update_server.h"

// Time limits: connecting, sending, each receive, and the whole download.
constexpr unsigned kUpdateConnectTimeoutMs = 10'000;
constexpr unsigned kUpdateSendTimeoutMs = 10'000;
constexpr unsigned kUpdateReceiveTimeoutMs = 30'000;
constexpr uint64_t kInstallerDownloadTimeLimitMs = 15 * 60 * 1000;

// The name the installer is saved under in the download folder.
constexpr char kInstallerFileName[] = "KV_Aktualizacja.exe";

// Progress goes to the listener in per mille, with a new text for the bar or
// an empty one to keep the text shown. The download's bytes come as
// Transferring, every other step as Starting or Done (a view may pause there).

struct VersionCheck {
    // ok, or the message of the failure (CannotFindUpdateServer, CannotConnectToServer,
    // UpdateCheckError) with what went wrong.
    OperationResult result;
    ProgramVersion offered;
    Ipv4Address address;  // where the server was found; the download goes there too
};

// Resolves the host, connects (progress 330 with "Checking for available
// version."), then 660, sends the version query and reads the offered version
// from the first receive (then 1000). The connection is closed on return.
VersionCheck queryOfferedVersion(const UpdateServer& server, const ProgressListener& progress);

struct InstallerDownload {
    OperationResult result;  // ok, or CannotConnectToServer / UpdateCheckError with what went wrong
    std::string path;        // the complete installer, when ok
};

// Downloads the installer of `version` into `folder` under kInstallerFileName:
// connects (progress 20), asks for it, reads the reply head from the first
// receive (progress 10), then the rest in receives of at most
// kDownloadReceiveLimit bytes (10 + 990 * received / length), and 1000 when
// all bytes are in. The bytes go to a private temporary file that takes the
// final name only when complete, so a failure leaves nothing under that name.
// A length above kInstallerSizeLimit is refused before anything is written.
InstallerDownload downloadInstaller(const UpdateServer& server, Ipv4Address address, const ProgramVersion& version,
                                    const std::string& folder, const ProgressListener& progress);
