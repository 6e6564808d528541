/*
 * Talks to the update server over TCP in two operations that share a resolved address.
 * queryOfferedVersion resolves the host, sends a version request and reads the offered version
 * from one receive. downloadInstaller reconnects to that address and streams the installer body
 * into a DownloadFile, committing it only after every announced byte has arrived. Both report
 * progress in thousandths through the optional listener. Once connected, both set a generic error
 * code and clear it to zero only on success, so every early return carries a failure.
 */
#include "update/update_client.h"

#include <algorithm>
#include <array>
#include <span>

#include "i18n/messages.h"
#include "platform/clock.h"
#include "platform/download_file.h"

namespace {

constexpr int kResolvedPermille = 330;
constexpr int kConnectedPermille = 660;
constexpr int kDownloadConnectedPermille = 20;
constexpr int kHeadReceivedPermille = 10;
constexpr int kDonePermille = 1000;

// Views the string's bytes without copying. The span is valid only while the string lives, so a
// temporary string must be used within the same full expression.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Spreads the body over 10 to 1000, starting after the head's own 10: 495 of 1000 bytes gives 10 +
// 990*495/1000 = 500. The product is taken in uint64_t, and the loop calls this only while
// received < length, so length is not zero here.
int downloadPermille(uint64_t received, uint64_t length)
{
    return kHeadReceivedPermille +
           static_cast<int>((kDonePermille - kHeadReceivedPermille) * received / length);
}

void report(const ProgressListener& progress, OperationStage stage, int permille, const char* step = "")
{
    // With no listener, reporting does nothing.
    if (!progress) return;
    OperationProgress shown;
    shown.stage = stage;
    shown.per_mille = permille;
    shown.step = step;
    progress(shown);
}

}  // namespace

VersionCheck queryOfferedVersion(const UpdateServer& server, const ProgressListener& progress)
{
    VersionCheck check;
    const std::optional<Ipv4Address> address = platformResolveIpv4(server.host);
    if (!address) {
        check.error = CannotFindUpdateServer;
        return check;
    }
    check.address = *address;

    // Only this report carries step text; the others pass an empty string.
    report(progress, OperationStage::Starting, kResolvedPermille, msg(CheckingForAvailableVersion));
    TcpConnection connection;
    if (!connection.connect(*address, server.port, kUpdateConnectTimeoutMs)) {
        check.error = CannotConnectToServer;
        return check;
    }
    report(progress, OperationStage::Starting, kConnectedPermille);

    // From here every early return reports UpdateCheckError, and only a parsed version clears it.
    check.error = UpdateCheckError;
    if (!connection.sendOnce(bytesOf(versionQueryRequest(server.host, server.port)), kUpdateSendTimeoutMs))
        return check;
    std::array<uint8_t, kFirstReceiveLimit> reply{};
    const std::optional<size_t> got = connection.receive(reply, kUpdateReceiveTimeoutMs);
    // The reply head must arrive in this one receive, so zero bytes counts as a failure.
    if (!got || *got == 0) return check;
    const std::span<const uint8_t> received(reply.data(), *got);
    const std::optional<ReplyHead> head = readReplyHead(received);
    if (!head) return check;
    // The body is what the length names, as far as this receive brought it.
    const std::span<const uint8_t> body = received.subspan(
        head->body_offset, std::min<uint64_t>(head->content_length, received.size() - head->body_offset));
    // With 120 bytes received, the body at offset 100 and a length of 50, the parser sees 20
    // bytes; with a length of 8, it sees just 8.
    const std::optional<ProgramVersion> offered = readOfferedVersion(body);
    if (!offered) return check;

    check.error = 0;
    check.offered = *offered;
    report(progress, OperationStage::Done, kDonePermille);
    return check;
}

InstallerDownload downloadInstaller(const UpdateServer& server, Ipv4Address address, const ProgramVersion& version,
                                    const std::string& folder, const ProgressListener& progress)
{
    InstallerDownload download;
    TcpConnection connection;
    if (!connection.connect(address, server.port, kUpdateConnectTimeoutMs)) {
        download.error = CannotConnectToServer;
        return download;
    }
    report(progress, OperationStage::Starting, kDownloadConnectedPermille);

    download.error = UpdateCheckError;
    DownloadFile file;
    if (!file.open(folder, kInstallerFileName)) return download;
    if (!connection.sendOnce(bytesOf(installerRequest(server.host, server.port, version)), kUpdateSendTimeoutMs))
        return download;
    // The overall deadline starts once the request is sent and is checked before each further
    // receive, on top of each receive's own timeout.
    const uint64_t deadline = platformMonotonicMilliseconds() + kInstallerDownloadTimeLimitMs;

    std::array<uint8_t, kDownloadReceiveLimit> buffer{};
    // The first receive is capped at kFirstReceiveLimit and must bring the whole reply head.
    const std::optional<size_t> got =
        connection.receive(std::span<uint8_t>(buffer).first(kFirstReceiveLimit), kUpdateReceiveTimeoutMs);
    if (!got || *got == 0) return download;
    const std::optional<ReplyHead> head = readReplyHead(std::span<const uint8_t>(buffer.data(), *got));
    // An announced size above kInstallerSizeLimit is refused before any byte is written to the
    // opened file.
    if (!head || head->content_length > kInstallerSizeLimit) return download;
    const uint64_t length = head->content_length;
    report(progress, OperationStage::Starting, kHeadReceivedPermille);

    // Bytes past the announced length are not part of the installer.
    const size_t firstBody = static_cast<size_t>(std::min<uint64_t>(length, *got - head->body_offset));
    // With 512 bytes received, the body at 200 and a length of 1000, 312 bytes are written; with a
    // length of 100, only 100 are written and the loop is skipped.
    if (!file.write(std::span<const uint8_t>(buffer.data() + head->body_offset, firstBody))) return download;
    uint64_t received = firstBody;

    while (received < length) {
        report(progress, OperationStage::Transferring, downloadPermille(received, length));
        if (platformMonotonicMilliseconds() >= deadline) return download;
        // Each receive asks for at most the bytes still owed, so with 300 left and a larger buffer
        // the request is 300 and the file never passes the announced length.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kDownloadReceiveLimit, length - received));
        const std::optional<size_t> more =
            connection.receive(std::span<uint8_t>(buffer).first(want), kUpdateReceiveTimeoutMs);
        if (!more || *more == 0) return download;  // closed early, an error or silence
        if (!file.write(std::span<const uint8_t>(buffer.data(), *more))) return download;
        received += *more;
    }

    report(progress, OperationStage::Done, kDonePermille);
    // The connection closes before the commit, and a failed commit still returns the generic error
    // set above.
    connection.close();
    if (!file.commit()) return download;
    download.error = 0;
    download.path = file.finalPath();
    return download;
}
