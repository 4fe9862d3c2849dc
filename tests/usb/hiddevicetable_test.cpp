// Listing: which devices the table opens, in what order, with which configuration, interface
// and endpoints, and what is done to the devices it leaves alone.
#include "host/usb/hiddevicetable.h"
#include "tests/support/scriptedusbbackend.h"

#include <functional>
#include <gtest/gtest.h>

using namespace host;
using namespace usbtest;

namespace {

// list() gives either the devices or an error. An error is recorded as a test failure and turned
// into an empty list, because taking the devices out of the wrong alternative would throw.
std::vector<HidIoDevice> listOk(HidDeviceTable &table)
{
    auto result = table.list();
    if (const auto *error = std::get_if<IoError>(&result)) {
        ADD_FAILURE() << "listing failed: " << error->render().toStdString();
        return {};
    }
    return std::get<std::vector<HidIoDevice>>(result);
}

// What opening a processor() device logs when nothing about it is changed. There is no
// setConfiguration entry because the wanted configuration is already active, and the alternate
// setting is chosen only after the interface has been claimed.
const CallLog kOpenedHid = { "open", "reset", "autoDetach on", "claim 0", "altSetting 0 0" };

} // namespace

TEST(HidDeviceTableList, ListsQualifyingDevicesInBackendOrderAsSlotIndices)
{
    auto backend = std::make_shared<ScriptedUsbBackend>();
    backend->add(processor("first", 0x1210, 0x0350));
    ScriptedDevice storage;
    storage.name = "storage";
    storage.vendorId = 0x0781;
    // A configuration entry is an error code and a descriptor; the descriptor holds interfaces,
    // and each interface its alternate settings. The 8 is the interface class, and the bulk
    // endpoints give this device no interrupt pair.
    storage.configurations
        = { { 0, config(1, { { setting(0, 0, { bulkIn(1, 512), bulkOut(2, 512) }, 8) } }) } };
    backend->add(storage);
    backend->add(processor("second", 0x1210, 0xF190));
    HidDeviceTable table(backend);

    // Ids count the listed devices, not the places on the bus: "second" is third on the bus and
    // still gets id 1.
    EXPECT_EQ(
        listOk(table), (std::vector<HidIoDevice> { { 0, 0x1210, 0x0350 }, { 1, 0x1210, 0xF190 } }));
    EXPECT_EQ(backend->logOf("first"), kOpenedHid);
    // An empty log means the device was turned down by its descriptors alone, without being
    // opened.
    EXPECT_EQ(backend->logOf("storage"), CallLog {});
    EXPECT_EQ(backend->logOf("second"), kOpenedHid);
}

TEST(HidDeviceTableList, EmptyBusListsNothing)
{
    HidDeviceTable table(std::make_shared<ScriptedUsbBackend>());
    EXPECT_TRUE(listOk(table).empty());
}

// Each case: a device that must not get a slot, and everything that may be done to it. A good
// device before and after it shows that the skip neither stops the listing nor takes an id.
struct SkipCase
{
    const char *name;
    // Spoils one aspect of a device that would otherwise be listed, so the skip can be put down to
    // that change.
    std::function<void(ScriptedDevice &)> change;
    // The whole log, compared for equality: an extra call fails the test just as a missing one
    // does.
    CallLog expected;
};

void PrintTo(const SkipCase &c, std::ostream *os)
{
    *os << c.name;
}

class HidDeviceTableSkip : public ::testing::TestWithParam<SkipCase>
{
};

TEST_P(HidDeviceTableSkip, LeavesNoSlotAndClosesWhatItOpened)
{
    auto backend = std::make_shared<ScriptedUsbBackend>();
    backend->add(processor("before", 1, 1));
    ScriptedDevice odd = processor("odd", 2, 2);
    GetParam().change(odd);
    // The returned pointer gives access to the handle count once the listing is over.
    auto skipped = backend->add(odd);
    backend->add(processor("after", 3, 3));
    HidDeviceTable table(backend);

    // The ids 0 and 1 follow each other without a gap, and the device after the odd one is still
    // reached.
    EXPECT_EQ(listOk(table), (std::vector<HidIoDevice> { { 0, 1, 1 }, { 1, 3, 3 } }));
    EXPECT_EQ(backend->logOf("odd"), GetParam().expected);
    // Whatever was opened must be closed again, also when a later step failed.
    EXPECT_EQ(skipped->openHandles, 0);
}

namespace {

// Gives the device a single readable configuration with value 1, holding one interface with this
// one alternate setting.
void onlySetting(ScriptedDevice &device, UsbInterfaceSetting s)
{
    device.configurations = { { 0, config(1, { { std::move(s) } }) } };
}

// The expected logs show how far the listing got. Devices ruled out by their descriptors have an
// empty log. After a failed step the log ends with "close", and "release 0" comes before it only
// where the claim had succeeded, as in AlternateSettingFails.
const std::vector<SkipCase> kSkipCases = {
    { "DescriptorUnreadable", [](ScriptedDevice &d) { d.descriptorError = -1; }, {} },
    { "NoConfiguration", [](ScriptedDevice &d) { d.configurations.clear(); }, {} },
    { "EveryConfigurationUnreadable",
        [](ScriptedDevice &d) {
            // The configuration is doubled so that two unreadable ones with different codes stand
            // in a row. Neither code may end the listing; the device is just left unopened.
            d.configurations.push_back(d.configurations.front());
            d.configurations[0].error = -1;
            d.configurations[1].error = -11;
        },
        {} },
    { "BulkPairOnly",
        [](ScriptedDevice &d) {
            onlySetting(d, setting(0, 0, { bulkIn(1, 64), bulkOut(1, 64) }));
        },
        {} },
    { "InterruptInOnly",
        [](ScriptedDevice &d) { onlySetting(d, setting(0, 0, { interruptIn(1, 64) })); }, {} },
    { "InterruptOutOnly",
        [](ScriptedDevice &d) { onlySetting(d, setting(0, 0, { interruptOut(1, 64) })); }, {} },
    { "OutPacketSizeZero",
        [](ScriptedDevice &d) {
            // An endpoint with packet size 0 does not count, so this device lacks a usable OUT
            // side although both endpoints are there.
            onlySetting(d, setting(0, 0, { interruptIn(1, 64), interruptOut(1, 0) }));
        },
        {} },
    { "InPacketSizeZero",
        [](ScriptedDevice &d) {
            // The same rule for the other direction: the IN endpoint is present but has no room
            // for data.
            onlySetting(d, setting(0, 0, { interruptIn(1, 0), interruptOut(1, 64) }));
        },
        {} },
    { "OpenFails", [](ScriptedDevice &d) { d.openError = -3; }, { "open" } },
    { "ResetFails", [](ScriptedDevice &d) { d.resetError = -4; }, { "open", "reset", "close" } },
    { "SetConfigurationFails",
        [](ScriptedDevice &d) {
            // The active configuration must differ from the wanted value 1. Otherwise
            // setConfiguration would not be called and its error would never show.
            d.activeConfiguration = 0;
            d.setConfigurationError = -6;
        },
        { "open", "reset", "setConfiguration 1", "close" } },
    { "ClaimFailsBecauseAnotherProgramHoldsTheInterface",
        [](ScriptedDevice &d) { d.claimError = -6; },
        { "open", "reset", "autoDetach on", "claim 0", "close" } },
    { "AlternateSettingFails", [](ScriptedDevice &d) { d.altSettingError = -9; },
        { "open", "reset", "autoDetach on", "claim 0", "altSetting 0 0", "release 0", "close" } },
    // The user's input devices: never opened, so never reset, detached or claimed.
    { "BootKeyboard",
        [](ScriptedDevice &d) {
            // Class 3, subclass 1, protocol 1 is a HID boot keyboard. The interrupt pair is
            // complete, so the class numbers are all that keeps this device out.
            onlySetting(d, setting(0, 0, { interruptIn(1, 8), interruptOut(1, 8) }, 3, 1, 1));
        },
        {} },
    { "BootMouse",
        [](ScriptedDevice &d) {
            // Protocol 2 is the boot mouse; the rest is as for the keyboard.
            onlySetting(d, setting(0, 0, { interruptIn(1, 8), interruptOut(1, 8) }, 3, 1, 2));
        },
        {} },
    { "KeyboardWithAVendorInterface",
        [](ScriptedDevice &d) {
            // Interface 1 would qualify by itself. The keyboard on interface 0 rules out the whole
            // device, since a reset would hit both interfaces.
            d.configurations = { { 0,
                config(1,
                    { { setting(0, 0, { interruptIn(1, 8) }, 3, 1, 1) },
                        { setting(1, 0, { interruptIn(2, 64), interruptOut(2, 64) }) } }) } };
        },
        {} },
    { "BootMouseInAnAlternateSetting",
        [](ScriptedDevice &d) {
            // Setting 0 looks like a good device and the mouse appears only in setting 1, so the
            // check has to go through the alternate settings and may not stop at the first.
            d.configurations = { { 0,
                config(1,
                    { { setting(0, 0, { interruptIn(1, 64), interruptOut(1, 64) }),
                        setting(0, 1, { interruptIn(1, 8) }, 3, 1, 2) } }) } };
        },
        {} },
    // An audio or serial interface keeps its kernel driver: opened, found busy, closed.
    { "NonHidInterfaceWithKernelDriver",
        [](ScriptedDevice &d) {
            // Class 1 is audio. The interrupt pair is complete, so the descriptors do not rule the
            // device out and it gets opened. It must be closed again before the reset, which would
            // disturb the driver at work.
            onlySetting(d, setting(0, 0, { interruptIn(1, 64), interruptOut(1, 64) }, 1));
            d.kernelDriverBound = { 0 };
        },
        { "open", "close" } },
};

} // namespace

// Names each test after its case. GoogleTest wants these names unique and made of letters, digits
// and underscores, so a new case name must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, HidDeviceTableSkip, ::testing::ValuesIn(kSkipCases),
    [](const auto &param) { return std::string(param.param.name); });

// Each case: the device's configurations, what the listing does to it, and which endpoints a
// write and a read then use.
struct WalkCase
{
    const char *name;
    std::vector<ScriptedConfig> configurations;
    CallLog expected;
    // Endpoint addresses as USB writes them: the number, plus 0x80 for IN. Endpoint 2 is 0x02 for
    // OUT and 0x82 for IN.
    quint8 outEndpoint;
    quint16 outPacketSize;
    quint8 inEndpoint;
    quint16 inPacketSize;
};

void PrintTo(const WalkCase &c, std::ostream *os)
{
    *os << c.name;
}

class HidDeviceTableWalk : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(HidDeviceTableWalk, OpensTheChosenConfigurationInterfaceAndEndpoints)
{
    auto backend = std::make_shared<ScriptedUsbBackend>();
    ScriptedDevice scripted = processor("dev");
    scripted.configurations = GetParam().configurations;
    auto device = backend->add(scripted);
    HidDeviceTable table(backend);

    // Fatal on purpose: the write and the read below need a device at id 0.
    ASSERT_EQ(listOk(table).size(), 1u);
    EXPECT_EQ(backend->logOf("dev"), GetParam().expected);

    // write() returns an optional error, so false means success. One byte is enough, because it is
    // padded to a full packet whose size then shows which OUT packet size was taken.
    EXPECT_FALSE(table.write(0, QByteArray(1, 'x')));
    ASSERT_EQ(device->sentPackets.size(), 1u);
    EXPECT_EQ(device->transferEndpoints.back(), GetParam().outEndpoint);
    // For PacketSizeKeepsAllSixteenBits this is 0x1040, a packet of 4160 bytes; keeping just the
    // low eleven bits would give 64.
    EXPECT_EQ(device->sentPackets.back().size(), GetParam().outPacketSize);

    // Result code 0 with a count of -1 stands for a transfer of full length, so the bytes read
    // show the IN packet size.
    device->transfers.push_back({ 0, -1, {} });
    const auto read = table.read(0, 10);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(read));
    EXPECT_EQ(device->transferEndpoints.back(), GetParam().inEndpoint);
    EXPECT_EQ(std::get<QByteArray>(read).size(), GetParam().inPacketSize);
}

namespace {

// The first readable configuration with an interrupt pair is taken, and setConfiguration is logged
// only where that is not configuration 1. Within it, the last interface and alternate setting are
// claimed, while the last interrupt endpoint of each direction is kept, wherever it was found. The
// two can come apart: LastInterfaceWinsEvenWithoutEndpoints claims interface 1 but transfers on
// 0x01 and 0x81, which belong to interface 0. In
// LaterEndpointOfTheSameDirectionReplacesAnEarlierOne, OUT 2 with 8 bytes and IN 3 with 16 replace
// the 64-byte pair, giving 0x02 and 0x83.
const std::vector<WalkCase> kWalkCases = {
    { "PairOnlyInSecondConfigurationMakesItActive",
        { { 0, config(1, { { setting(0, 0, { interruptIn(1, 64) }) } }) },
            { 0, config(2, { { setting(0, 0, { interruptIn(2, 32), interruptOut(2, 16) }) } }) } },
        { "open", "reset", "setConfiguration 2", "autoDetach on", "claim 0", "altSetting 0 0" },
        0x02, 16, 0x82, 32 },
    { "UnreadableFirstConfigurationIsPassedOver",
        { { -1, config(1, { { setting(0, 0, { interruptIn(1, 64), interruptOut(1, 64) }) } }) },
            { 0, config(3, { { setting(0, 0, { interruptIn(2, 32), interruptOut(2, 32) }) } }) } },
        { "open", "reset", "setConfiguration 3", "autoDetach on", "claim 0", "altSetting 0 0" },
        0x02, 32, 0x82, 32 },
    { "FirstConfigurationWithThePairWins",
        { { 0, config(1, { { setting(0, 0, { interruptIn(1, 64), interruptOut(1, 64) }) } }) },
            { 0, config(2, { { setting(0, 0, { interruptIn(2, 32), interruptOut(2, 32) }) } }) } },
        { "open", "reset", "autoDetach on", "claim 0", "altSetting 0 0" }, 0x01, 64, 0x81, 64 },
    { "LastAlternateSettingWinsEvenWithoutEndpoints",
        { { 0,
            config(1,
                { { setting(0, 0, { interruptIn(1, 64), interruptOut(1, 64) }),
                    setting(0, 1, {}) } }) } },
        { "open", "reset", "autoDetach on", "claim 0", "altSetting 0 1" }, 0x01, 64, 0x81, 64 },
    { "LastInterfaceWinsEvenWithoutEndpoints",
        { { 0,
            config(1,
                { { setting(0, 0, { interruptIn(1, 64), interruptOut(1, 64) }) },
                    { setting(1, 0, {}) } }) } },
        { "open", "reset", "autoDetach on", "claim 1", "altSetting 1 0" }, 0x01, 64, 0x81, 64 },
    { "LaterEndpointOfTheSameDirectionReplacesAnEarlierOne",
        { { 0,
            config(1,
                { { setting(0, 0, { interruptIn(1, 64), interruptOut(1, 64) }),
                    setting(0, 1, { interruptOut(2, 8), interruptIn(3, 16) }) } }) } },
        { "open", "reset", "autoDetach on", "claim 0", "altSetting 0 1" }, 0x02, 8, 0x83, 16 },
    { "BulkEndpointsAreIgnored",
        { { 0,
            config(1,
                { { setting(0, 0,
                    { bulkIn(1, 512), interruptIn(2, 64), bulkOut(1, 512),
                        interruptOut(3, 32) }) } }) } },
        { "open", "reset", "autoDetach on", "claim 0", "altSetting 0 0" }, 0x03, 32, 0x82, 64 },
    { "PacketSizeKeepsAllSixteenBits",
        { { 0,
            config(
                1, { { setting(0, 0, { interruptIn(1, 0x0840), interruptOut(1, 0x1040) }) } }) } },
        { "open", "reset", "autoDetach on", "claim 0", "altSetting 0 0" }, 0x01, 0x1040, 0x81,
        0x0840 },
    // A vendor-class interface without a kernel driver is claimed without touching drivers.
    { "VendorInterfaceWithoutKernelDriver",
        { { 0,
            config(1, { { setting(0, 0, { interruptIn(1, 64), interruptOut(1, 64) }, 0xff) } }) } },
        { "open", "reset", "claim 0", "altSetting 0 0" }, 0x01, 64, 0x81, 64 },
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, HidDeviceTableWalk, ::testing::ValuesIn(kWalkCases),
    [](const auto &param) { return std::string(param.param.name); });

TEST(HidDeviceTableList, RelistingClosesOpenDevicesFirstAndNumbersAfresh)
{
    auto backend = std::make_shared<ScriptedUsbBackend>();
    // These pointers keep the scripted devices alive, so the handle count of a can still be read
    // after it has left the bus.
    auto a = backend->add(processor("a", 1, 1));
    auto b = backend->add(processor("b", 2, 2));
    HidDeviceTable table(backend);
    ASSERT_EQ(listOk(table).size(), 2u);

    // a is unplugged, c arrives: b moves to id 0.
    backend->devices.erase(backend->devices.begin());
    backend->add(processor("c", 3, 3));
    // Drops the calls of the first listing, so that the log starts with the relisting.
    backend->clearLog();
    EXPECT_EQ(listOk(table), (std::vector<HidIoDevice> { { 0, 2, 2 }, { 1, 3, 3 } }));

    // The old devices are released and closed in id order before anything is opened, including a,
    // which is no longer on the bus. The size check keeps the range below inside the log.
    const CallLog &log = backend->log();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(CallLog(log.begin(), log.begin() + 4),
        (CallLog { "a release 0", "a close", "b release 0", "b close" }));
    EXPECT_EQ(a->openHandles, 0);
    // Closed once and opened once again; a relisting that skipped the close would leave two
    // handles.
    EXPECT_EQ(b->openHandles, 1);
}

TEST(HidDeviceTableList, FailedDeviceListLeavesTheTableAsItWas)
{
    // Code -1 becomes Disconnected, the others an Other error with a message. The raw strings need
    // the x delimiter because the messages themselves contain a bracket followed by a quote.
    const std::vector<std::pair<int, QString>> cases = {
        { -1, QStringLiteral("Disconnected") },
        { -3, QStringLiteral(R"x(Other("Access denied (insufficient permissions)"))x") },
        { -11, QStringLiteral(R"x(Other("Insufficient memory"))x") },
    };
    for (const auto &[code, rendering] : cases) {
        auto backend = std::make_shared<ScriptedUsbBackend>();
        auto device = backend->add(processor("a"));
        HidDeviceTable table(backend);
        ASSERT_EQ(listOk(table).size(), 1u);

        // Set only after a good listing, so there is an open device to lose. The bus has to be
        // asked before the old devices are closed; the other way round, the handle count and the
        // write below would fail.
        backend->listError = code;
        const auto result = table.list();
        ASSERT_TRUE(std::holds_alternative<IoError>(result)) << code;
        EXPECT_EQ(std::get<IoError>(result).render(), rendering);
        EXPECT_EQ(device->openHandles, 1) << code;
        EXPECT_FALSE(table.write(0, QByteArray("x"))) << code;
    }
}

TEST(HidDeviceTableClose, EmptiesOnlyItsSlotAndWorksOnce)
{
    auto backend = std::make_shared<ScriptedUsbBackend>();
    auto a = backend->add(processor("a", 1, 1));
    auto b = backend->add(processor("b", 2, 2));
    auto c = backend->add(processor("c", 3, 3));
    HidDeviceTable table(backend);
    ASSERT_EQ(listOk(table).size(), 3u);
    backend->clearLog();

    EXPECT_TRUE(table.close(1));
    EXPECT_EQ(backend->log(), (CallLog { "b release 0", "b close" }));
    EXPECT_EQ(b->openHandles, 0);
    // The slot is empty now, so a second close reports false. Id 3 is one past the end, and -1
    // turns into the largest 64-bit id, which must not wrap round to a valid slot.
    EXPECT_FALSE(table.close(1));
    EXPECT_FALSE(table.close(3));
    EXPECT_FALSE(table.close(quint64(-1)));

    // Closing does not move the later devices up: id 1 stays empty, and ids 0 and 2 still reach a
    // and c below.
    EXPECT_EQ(table.write(1, QByteArray("x")), IoError::deviceNotFound());
    const auto readClosed = table.read(1, 10);
    ASSERT_TRUE(std::holds_alternative<IoError>(readClosed));
    EXPECT_EQ(std::get<IoError>(readClosed), IoError::deviceNotFound());
    // The error comes from the empty slot itself; no transfer was tried on b.
    EXPECT_TRUE(b->transferEndpoints.empty());

    EXPECT_FALSE(table.write(0, QByteArray("x")));
    EXPECT_EQ(a->sentPackets.size(), 1u);
    c->transfers.push_back({ 0, 2, QByteArray("hi") });
    const auto readOpen = table.read(2, 10);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(readOpen));
    EXPECT_EQ(std::get<QByteArray>(readOpen), QByteArray("hi"));
}

TEST(HidDeviceTableClose, UnlistedIdsAreNotFound)
{
    // list() has not been called, so the table has no slots and even id 0 is unknown.
    HidDeviceTable table(std::make_shared<ScriptedUsbBackend>());
    EXPECT_FALSE(table.close(0));
    EXPECT_EQ(table.write(0, QByteArray("x")), IoError::deviceNotFound());
    EXPECT_TRUE(std::holds_alternative<IoError>(table.read(0, 10)));
}

TEST(HidDeviceTableClose, DestroyingTheTableReleasesAndClosesEveryDevice)
{
    auto backend = std::make_shared<ScriptedUsbBackend>();
    auto a = backend->add(processor("a"));
    auto b = backend->add(processor("b"));
    {
        // The inner scope ends the table's life while the backend and both devices still exist, so
        // their log and handle counts can be read afterwards.
        HidDeviceTable table(backend);
        ASSERT_EQ(listOk(table).size(), 2u);
        backend->clearLog();
    }
    EXPECT_EQ(backend->log(), (CallLog { "a release 0", "a close", "b release 0", "b close" }));
    EXPECT_EQ(a->openHandles + b->openHandles, 0);
}
