/*
 * Talks to the update server in two separate exchanges, each over its own TcpConnection:
 * queryOfferedVersion resolves the host, sends the version query and reads the offered version
 * from a single receive, while downloadInstaller connects to an address already resolved, streams
 * the reply body into a DownloadFile and commits it only once every announced byte is in. The
 * address the check stores is the one the download takes. Both turn each failure into an
 * OperationResult with a message id and a detail text. Both report progress in per mille to an
 * optional listener.
 */
#include "device/update/update_client.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "core/i18n/messages.h"
#include "platform/clock.h"
#include "platform/download_file.h"

namespace {

// The version check reports 330 after resolving, 660 after connecting and 1000 when done; the
// download reports 20 after connecting, 10 once the head is read, then the download share.
constexpr int kResolvedPermille = 330;
constexpr int kConnectedPermille = 660;
constexpr int kDownloadConnectedPermille = 20;
constexpr int kHeadReceivedPermille = 10;
constexpr int kDonePermille = 1000;

// The view borrows the string's characters and copies nothing. The request strings passed here are
// temporaries that live until the end of the sendOnce call's full expression, which is as long as
// the view is used.
std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Maps the bytes received onto 10..1000, multiplying before dividing in 64 bits. For example, 500
// of 1000 bytes gives 10 + 990 * 500 / 1000 = 505. A length of zero never gets here, because the
// loop only runs while received < length.
int downloadPermille(uint64_t received, uint64_t length)
{
    return kHeadReceivedPermille +
           static_cast<int>((kDonePermille - kHeadReceivedPermille) * received / length);
}

// With no listener this does nothing. An empty step keeps the bar's current text.
void report(const ProgressListener& progress, OperationStage stage, int permille, const char* step = "")
{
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
    // Records the failure in check and returns a copy, so an early return still carries whatever
    // was filled in before it, such as the resolved address.
    const auto failed = [&check](MessageId message, const char* detail) {
        check.result = OperationResult{false, message, detail};
        return check;
    };
    // A failed resolution is the only failure reported as CannotFindUpdateServer.
    const std::optional<Ipv4Address> address = platformResolveIpv4(server.host);
    if (!address) return failed(MessageId::CannotFindUpdateServer, "the host name did not resolve");
    check.address = *address;

    report(progress, OperationStage::Starting, kResolvedPermille, msg(MessageId::CheckingForAvailableVersion));
    TcpConnection connection;
    if (!connection.connect(*address, server.port, kUpdateConnectTimeoutMs))
        return failed(MessageId::CannotConnectToServer, "no connection");
    report(progress, OperationStage::Starting, kConnectedPermille);

    if (!connection.sendOnce(bytesOf(versionQueryRequest(server.host, server.port)), kUpdateSendTimeoutMs))
        return failed(MessageId::UpdateCheckError, "the version query was not sent");
    // The whole reply must come in this one receive of at most kFirstReceiveLimit bytes. Nothing
    // after it is read.
    std::array<uint8_t, kFirstReceiveLimit> reply{};
    const std::optional<size_t> got = connection.receive(reply, kUpdateReceiveTimeoutMs);
    // A receive that brings zero bytes counts the same as a failed one.
    if (!got || *got == 0) return failed(MessageId::UpdateCheckError, "no reply to the version query");
    const std::span<const uint8_t> received(reply.data(), *got);
    const std::optional<ReplyHead> head = readReplyHead(received);
    if (!head) return failed(MessageId::UpdateCheckError, "the reply to the version query has no usable head");
    // The body is what the length names, as far as this receive brought it.
    const std::span<const uint8_t> body = received.subspan(
        head->body_offset, std::min<uint64_t>(head->content_length, received.size() - head->body_offset));
    const std::optional<ProgramVersion> offered = readOfferedVersion(body);
    if (!offered) return failed(MessageId::UpdateCheckError, "the reply names no version");

    // Success is marked by the flag alone; the message id beside it is the same one the failures
    // use.
    check.result = OperationResult{true, MessageId::UpdateCheckError, {}};
    check.offered = *offered;
    report(progress, OperationStage::Done, kDonePermille);
    return check;
}

InstallerDownload downloadInstaller(const UpdateServer& server, Ipv4Address address, const ProgramVersion& version,
                                    const std::string& folder, const ProgressListener& progress)
{
    InstallerDownload download;
    // The detail is taken as a std::string so the text saying where the server stopped can be
    // built at run time.
    const auto failed = [&download](MessageId message, std::string detail) {
        download.result = OperationResult{false, message, std::move(detail)};
        return download;
    };
    TcpConnection connection;
    if (!connection.connect(address, server.port, kUpdateConnectTimeoutMs))
        return failed(MessageId::CannotConnectToServer, "no connection");
    report(progress, OperationStage::Starting, kDownloadConnectedPermille);

    // The file is opened before the request is sent, so a folder that cannot take the file fails
    // before the server is asked anything.
    DownloadFile file;
    if (!file.open(folder, kInstallerFileName))
        return failed(MessageId::UpdateCheckError, "no file in the download folder");
    if (!connection.sendOnce(bytesOf(installerRequest(server.host, server.port, version)), kUpdateSendTimeoutMs))
        return failed(MessageId::UpdateCheckError, "the installer request was not sent");
    // The deadline is checked only before each further receive, so the download can run past it by
    // up to one kUpdateReceiveTimeoutMs wait.
    const uint64_t deadline = platformMonotonicMilliseconds() + kInstallerDownloadTimeLimitMs;

    std::array<uint8_t, kDownloadReceiveLimit> buffer{};
    // The first receive is capped at kFirstReceiveLimit, the same limit the version check uses,
    // even though the buffer is larger. The reply head has to fit in it.
    const std::optional<size_t> got =
        connection.receive(std::span<uint8_t>(buffer).first(kFirstReceiveLimit), kUpdateReceiveTimeoutMs);
    if (!got || *got == 0) return failed(MessageId::UpdateCheckError, "no reply to the installer request");
    const std::optional<ReplyHead> head = readReplyHead(std::span<const uint8_t>(buffer.data(), *got));
    if (!head) return failed(MessageId::UpdateCheckError, "the reply to the installer request has no usable head");
    // Checked before any byte is written, so an oversized installer leaves nothing in the file.
    if (head->content_length > kInstallerSizeLimit)
        return failed(MessageId::UpdateCheckError, "the installer is too large");
    const uint64_t length = head->content_length;
    report(progress, OperationStage::Starting, kHeadReceivedPermille);

    // Bytes past the announced length are not part of the installer.
    const size_t firstBody = static_cast<size_t>(std::min<uint64_t>(length, *got - head->body_offset));
    if (!file.write(std::span<const uint8_t>(buffer.data() + head->body_offset, firstBody)))
        return failed(MessageId::UpdateCheckError, "the file could not be written");
    uint64_t received = firstBody;

    while (received < length) {
        // Reported before each receive, so the bar shows the bytes already written.
        report(progress, OperationStage::Transferring, downloadPermille(received, length));
        if (platformMonotonicMilliseconds() >= deadline)
            return failed(MessageId::UpdateCheckError, "the download took longer than allowed");
        // Never asks for more than is still missing, so a receive cannot read past the installer's
        // end into bytes that are not part of it.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kDownloadReceiveLimit, length - received));
        const std::optional<size_t> more =
            connection.receive(std::span<uint8_t>(buffer).first(want), kUpdateReceiveTimeoutMs);
        if (!more || *more == 0)  // closed early, an error or silence
            return failed(MessageId::UpdateCheckError,
                          "the server stopped at byte " + std::to_string(received) + " of " + std::to_string(length));
        if (!file.write(std::span<const uint8_t>(buffer.data(), *more)))
            return failed(MessageId::UpdateCheckError, "the file could not be written");
        received += *more;
    }

    // Done is reported before the commit, so a commit that fails follows a full bar.
    report(progress, OperationStage::Done, kDonePermille);
    connection.close();
    // The file takes its final name here, and finalPath is read only after that succeeds.
    if (!file.commit()) return failed(MessageId::UpdateCheckError, "the file could not be completed");
    download.result = OperationResult{true, MessageId::UpdateCheckError, {}};
    download.path = file.finalPath();
    return download;
}
