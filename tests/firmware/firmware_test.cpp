#include "device/firmware/firmwarefile.h"
#include "device/firmware/firmwareupdateflow.h"
#include "device/firmware/firmwareupdater.h"
#include "device/firmware/updatepacket.h"
#include "host/bridge/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/simusbbackend.h"
#include "sim/updatemode.h"
#include "tests/support/firmwareimage.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace device;

namespace {

using SegmentSpec = testsupport::FirmwareSegment;
using testsupport::le32;

// The image with another declared total size, its digest made to match again.
QByteArray withTotal(QByteArray image, quint32 total)
{
    // The order matters: the total at offset 8 is among the 44 bytes that are hashed, so it must
    // be in place before the digest is made. The 32 digest bytes at offset 44 end the header at
    // 76. Segment data is not part of the hash, so it can be cut without a digest error.
    image.replace(8, 4, le32(total));
    image.replace(44, 32, QCryptographicHash::hash(image.left(44), QCryptographicHash::Sha256));
    return image;
}

} // namespace

TEST(FirmwareFile, RefusesBrokenImagesWithTheirTexts)
{
    const QByteArray good
        = testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(40) } });
    const QByteArray two = testsupport::firmwareImage(
        { { 0x1000, testsupport::bytePattern(40) }, { 0x8000, testsupport::bytePattern(20) } });
    constexpr qsizetype kFirstEnds = 76 + 17 + 40;
    std::vector<SegmentSpec> many;
    for (quint32 i = 0; i < 257; ++i)
        many.push_back({ 0x1000 + i, testsupport::bytePattern(1) });
    QByteArray wrongSignature = good;
    wrongSignature[1] = 'E';
    QByteArray wrongDigest = good;
    wrongDigest[50] = char(wrongDigest[50] ^ 1);
    QByteArray changedHeader = good;
    changedHeader[20] = 'x'; // inside the ident: the digest no longer matches
    const struct
    {
        QByteArray bytes;
        const char *error;
    } cases[] = {
        { good.left(75), "Invalid firmware file: too small" },
        { wrongSignature, "Invalid firmware file: wrong signature" },
        { wrongDigest, "Invalid firmware file: hash verification failed" },
        { changedHeader, "Invalid firmware file: hash verification failed" },
        { good.chopped(1), "Invalid firmware file: segment data overflow" },
        // Cut short between segments, inside a segment header, or before the first one: the
        // walk ends at the file's end with less than the header declares.
        { two.left(kFirstEnds),
            "Invalid firmware file: the segments hold 40 bytes, the header declares 60" },
        { two.left(kFirstEnds + 9),
            "Invalid firmware file: the segments hold 40 bytes, the header declares 60" },
        { good.left(76), "Invalid firmware file: no segments" },
        { testsupport::firmwareImage({}), "Invalid firmware file: no segments" },
        { withTotal(two, 50),
            "Invalid firmware file: the segments hold 60 bytes, the header declares 50" },
        { testsupport::firmwareImage(many), "Invalid firmware file: too many segments" },
    };
    for (const auto &c : cases) {
        const auto parsed = FirmwareFile::parseFile(c.bytes);
        ASSERT_FALSE(parsed) << c.error;
        EXPECT_EQ(parsed.error(), QLatin1String(c.error));
    }
}

TEST(FirmwareFile, ReadsSegmentsInFileOrder)
{
    const auto parsed = FirmwareFile::parseFile(
        testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(40), 0x11 },
                                       { 0x8000, testsupport::bytePattern(3), 0x22 } },
            "MZ350"));
    ASSERT_TRUE(parsed);
    const auto &file = parsed.value();
    EXPECT_EQ(file.ident, QStringLiteral("MZ350"));
    ASSERT_EQ(file.segments.size(), 2u);
    EXPECT_EQ(file.segments[0].baseAddr, 0x1000u);
    EXPECT_EQ(file.segments[0].filledValue, 0x11);
    EXPECT_EQ(file.segments[1].data, testsupport::bytePattern(3));
    EXPECT_EQ(file.segments[1].dataLen, 3u);
}

TEST(UpdatePacket, BytesAndDecoding)
{
    // A packet without parameters is seven bytes long, and its third byte says so. The last two
    // bytes hold the sum of those before them, low byte first: 0x78 + 0xDA + 0x07 = 0x0159, stored
    // as 59 01.
    EXPECT_EQ((UpdatePacket { 0, {} }.serialize()), QByteArray::fromHex("78DA0700005901"));
    const QByteArray withParams = UpdatePacket { 164, QByteArray(13, '\x05') }.serialize();
    EXPECT_EQ(withParams.size(), 20);
    // 7 + 13 gives the 20 bytes above. The 44 zeros fill the buffer up to 64, and decoding must
    // leave them out of the parameters.
    const auto decoded = UpdatePacket::deserialize(withParams + QByteArray(44, '\0'));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->command, 164);
    EXPECT_EQ(decoded->params, QByteArray(13, '\x05'));
    // One byte short, a different first byte, and a length byte of 9 on a packet of seven bytes:
    // each yields no packet.
    for (const char *hex : { "78DA07000059", "79DA0700005901", "78DA0900005901" })
        EXPECT_FALSE(UpdatePacket::deserialize(QByteArray::fromHex(hex))) << hex;
}

// 2500 bytes make two full chunks of 1008 and a rest of 484. The rest is filled up with 12 bytes
// of the segment's fill value to 496, the next multiple of 16.
TEST(FirmwareUpdater, CutsSegmentsIntoPaddedChunks)
{
    FirmwareSegment segment;
    segment.filledValue = 0xAB;
    segment.data = testsupport::bytePattern(2500);
    const auto chunks = FirmwareUpdater::chunksOf(segment);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].size(), 1008);
    EXPECT_EQ(chunks[1].size(), 1008);
    EXPECT_EQ(chunks[2].size(), 496);
    EXPECT_EQ(chunks[2].mid(484), QByteArray(12, char(0xAB)));
    // The last chunk's own data starts at 2 × 1008 = 2016.
    EXPECT_EQ(chunks[2].left(484), segment.data.mid(2016));
}

namespace {

// The whole flow against the simulated unit waiting for firmware, through the real bridge.
struct UpdateRig
{
    // Shared with the backend, so a test can set up and inspect the same unit that the flow talks
    // to through the bridge.
    std::shared_ptr<sim::SimProcessor> processor
        = std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap());
    std::shared_ptr<sim::SimUsbBackend> backend = std::make_shared<sim::SimUsbBackend>(processor);
    host::HostBridge bridge { host::programCommands({ {}, backend }) };
    QByteArray image;
    // When set, the image file cannot be read and this is the file access's error.
    QString readError;
    // Declared after the bridge because it takes the bridge's address. The path handed to the
    // reader is ignored, so no file is opened.
    FirmwareUpdateFlow flow { &bridge,
        [this](QString) -> QCoro::Task<Result<QByteArray>> {
            // Tests for null, not for empty, so a failure that carries no text still counts as a
            // failure.
            if (!readError.isNull())
                co_return Result<QByteArray>::fail(readError);
            co_return Result<QByteArray>::ok(image);
        },
        std::chrono::milliseconds(1) };
    std::vector<std::pair<QString, int>> reports;

    UpdateRig(bool unitPresent = true)
    {
        auto knobs = processor->knobs();
        knobs.firmwareModePresent = unitPresent;
        processor->setKnobs(knobs);
        QObject::connect(&flow, &FirmwareUpdateFlow::changed, &flow, [this] {
            // The signal can come without a visible change; repeats in a row are dropped so that
            // the expected list does not depend on how often it is sent.
            if (reports.empty() || reports.back() != std::pair(flow.status(), flow.progress()))
                reports.emplace_back(flow.status(), flow.progress());
        });
    }

    // Runs the event loop until the coroutine is done, so the results can be read as soon as this
    // returns.
    bool run() { return QCoro::waitFor(flow.startUpdate(QStringLiteral("x.enf"))); }
};

} // namespace

TEST(FirmwareUpdateFlow, UpdatesTheSimulatedUnitAndReportsEveryStage)
{
    UpdateRig rig;
    // Skipping goes by base address, and 0x9000 is the second segment of the image below.
    rig.processor->setSkippedPartitions({ 0x9000 });
    rig.image = testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(2500) },
        { 0x9000, testsupport::bytePattern(500) }, { 0x20000, testsupport::bytePattern(1000) } });
    ASSERT_TRUE(rig.run()) << rig.flow.status().toStdString();
    EXPECT_TRUE(rig.processor->updateFinished());
    EXPECT_EQ(rig.flow.status(), QStringLiteral("Firmware update completed successfully"));
    EXPECT_FALSE(rig.flow.error().failed());
    EXPECT_FALSE(rig.flow.isUpdating());

    // Writing covers 30 to 90, that is 30 + done / 4000 × 60. The first partition goes out in
    // three chunks, each counted as a third: 12.5 gives 42 and 37.5 gives 67. With the skipped 500
    // bytes done is 3000, which gives 75; the last 1000 bytes fit into one chunk and lead straight
    // to 90.
    std::vector<std::pair<QString, int>> expected = {
        { QStringLiteral("Initializing..."), 0 },
        { QStringLiteral("Parsing firmware file"), 0 },
        { QStringLiteral("Checking update mode"), 10 },
        { QStringLiteral("Verifying device model"), 20 },
        { QStringLiteral("Updating partition 1/3"), 30 },
        // T = 4000: the first partition in thirds of its 2500 bytes.
        { QStringLiteral("Updating partition 1/3"), 42 },
        { QStringLiteral("Updating partition 1/3"),
            54 }, // (2 / 3 × 2500) / 4000 × 60 rounds down in doubles
        { QStringLiteral("Updating partition 1/3"), 67 },
        // The skipped partition still counts towards the progress.
        { QStringLiteral("Updating partition 2/3"), 67 },
        { QStringLiteral("Updating partition 3/3"), 75 },
        { QStringLiteral("Updating partition 3/3"), 90 },
        { QStringLiteral("Finalizing update"), 95 },
        { QStringLiteral("Update completed"), 100 },
        { QStringLiteral("Firmware update completed successfully"), 100 },
    };
    EXPECT_EQ(rig.reports, expected);
}

// The status keeps the English line the tool prints; the error carries the text alone with
// where the update failed, for the dialog to word in its own language.
TEST(FirmwareUpdateFlow, FailuresEndTheUpdateWithTheirTexts)
{
    using Kind = FirmwareUpdateError::Kind;
    const struct
    {
        bool unitPresent;
        QByteArray image;
        QString readError; // null: the image reads
        // An image that can be read but does not parse is UpdateFailed; ImageUnreadable is kept
        // for errors of the file access itself.
        Kind kind;
        const char *error;
    } cases[] = {
        { false, testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(10) } }), {},
            Kind::NoDevice, "No device found" },
        { true, {}, QStringLiteral("File not found"), Kind::ImageUnreadable, "File not found" },
        { true, {}, QStringLiteral(""), Kind::ImageUnreadable, "Unknown error" },
        { true, testsupport::bytePattern(75), {}, Kind::UpdateFailed,
            "Invalid firmware file: too small" },
        { true, testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(10) } }, "OTHER-9"),
            {}, Kind::UpdateFailed, "Firmware model mismatch" },
        { true,
            testsupport::firmwareImage({ { 0x1000, testsupport::bytePattern(10), 0xff, true } }),
            {}, Kind::UpdateFailed, "Partition verification fail" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error);
        // A new rig for each case, so neither the unit's state nor an earlier error carries over.
        UpdateRig rig(c.unitPresent);
        rig.image = c.image;
        rig.readError = c.readError;
        EXPECT_FALSE(rig.run());
        EXPECT_EQ(rig.flow.error(), (FirmwareUpdateError { c.kind, QLatin1String(c.error) }));
        EXPECT_EQ(rig.flow.status(), QStringLiteral("Failed to update: ") + QLatin1String(c.error));
        // Progress falls back to zero even when the failure comes after some stages have passed,
        // as with the partition that fails its verification.
        EXPECT_EQ(rig.flow.progress(), 0);
        EXPECT_FALSE(rig.flow.isUpdating());
    }
}
