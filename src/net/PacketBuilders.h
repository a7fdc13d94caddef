#pragma once

#include "data/DataFiles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Builders of the packets the network core sends. Each fills one packet into the caller's buffer and
// gives back the finished packet (wire form, ready for SendPacket), or an empty span when the buffer is
// too small. Fixed text fields carry the text up to its terminator and zeros after it.

inline constexpr std::size_t kCharacterNameField = 30;
inline constexpr std::size_t kAccountField = 30;
inline constexpr std::size_t kLoginRecordSize = 30;
inline constexpr std::size_t kBookLineMaxBytes = 239;

// The 30-byte login record of PlayCharacter and CreateCharacter.
struct LoginRecordFields
{
    uint16_t installedMapsMask = 0; // written low byte first
    uint8_t settingsSyncState = 0;
    uint32_t loginCounter = 0; // 0 when the character is played automatically
    uint8_t profession = 0;    // CreateCharacter only
};

struct CreateCharacterFields
{
    std::string_view name;
    LoginRecordFields record;
    uint8_t flags = 0; // female flag + 2 x race
    uint8_t strength = 0;
    uint8_t dexterity = 0;
    uint8_t intelligence = 0;
    std::array<std::array<uint8_t, 2>, 3> skills{}; // {skill id, value}
    // Hue-table entries as chosen; the packet carries each + 1.
    uint16_t skinHue = 0;
    uint16_t hairGraphic = 0;
    uint16_t hairHue = 0;
    uint16_t facialHairGraphic = 0;
    uint16_t facialHairHue = 0;
    uint8_t serverIndex = 0;
    uint8_t startLocation = 0;
    uint32_t slot = 0;
    uint32_t localAddress = 0;
    uint16_t shirtHue = 0;
    uint16_t trousersHue = 0;
};

struct BuyItemEntry
{
    uint8_t layer = 0;
    uint32_t serial = 0;
    uint16_t amount = 0;
};

struct SellItemEntry
{
    uint32_t serial = 0;
    uint16_t amount = 0;
};

using PacketSpan = std::span<const uint8_t>;
using PacketBuffer = std::span<uint8_t>;

[[nodiscard]] PacketSpan BuildCreateCharacterPacket(PacketBuffer buffer, const CreateCharacterFields& fields);
[[nodiscard]] PacketSpan BuildDisconnectNoticePacket(PacketBuffer buffer);
[[nodiscard]] PacketSpan BuildMoveRequestPacket(PacketBuffer buffer, uint8_t direction, uint8_t sequence,
                                                uint32_t fastWalkKey);
[[nodiscard]] PacketSpan BuildAttackRequestPacket(PacketBuffer buffer, uint32_t serial);
[[nodiscard]] PacketSpan BuildDoubleClickPacket(PacketBuffer buffer, uint32_t serial);
[[nodiscard]] PacketSpan BuildPickUpItemPacket(PacketBuffer buffer, uint32_t itemSerial, uint16_t amount);
[[nodiscard]] PacketSpan BuildDropItemPacket(PacketBuffer buffer, uint32_t itemSerial, uint16_t x, uint16_t y,
                                             uint8_t z, uint32_t containerSerial);
[[nodiscard]] PacketSpan BuildSingleClickPacket(PacketBuffer buffer, uint32_t serial);
[[nodiscard]] PacketSpan BuildTextCommandPacket(PacketBuffer buffer, uint8_t commandType,
                                                std::string_view text);
[[nodiscard]] PacketSpan BuildWearItemPacket(PacketBuffer buffer, uint32_t itemSerial, uint8_t layer,
                                             uint32_t mobileSerial);
[[nodiscard]] PacketSpan BuildResyncRequestPacket(PacketBuffer buffer);
[[nodiscard]] PacketSpan BuildDeathStatusPacket(PacketBuffer buffer, uint8_t value);
[[nodiscard]] PacketSpan BuildStatusRequestPacket(PacketBuffer buffer, uint8_t kind, uint32_t serial);
[[nodiscard]] PacketSpan BuildBuyItemsPacket(PacketBuffer buffer, uint32_t vendorSerial, uint8_t flag,
                                             std::span<const BuyItemEntry> items);
// x and y are the pin's position in the map window; the packet carries x - 24 and y - 31.
[[nodiscard]] PacketSpan BuildMapPinPacket(PacketBuffer buffer, uint32_t mapSerial, uint8_t action,
                                           uint8_t pinNumber, uint16_t x, uint16_t y);
[[nodiscard]] PacketSpan BuildPlayCharacterPacket(PacketBuffer buffer, std::string_view name,
                                                  const LoginRecordFields& record, uint32_t slot,
                                                  uint32_t localAddress);
[[nodiscard]] PacketSpan BuildBookPageRequestPacket(PacketBuffer buffer, uint32_t bookSerial, uint16_t page);
// Each line is UTF-8, cut to 239 bytes at a character boundary.
[[nodiscard]] PacketSpan BuildBookPagePacket(PacketBuffer buffer, uint32_t bookSerial, uint16_t page,
                                             std::span<const std::string_view> lines);
[[nodiscard]] PacketSpan BuildTargetResponsePacket(PacketBuffer buffer, uint8_t targetKind, uint32_t cursorId,
                                                   uint8_t cursorFlags, uint32_t serial, uint16_t x,
                                                   uint16_t y, uint16_t z, uint16_t graphic);
[[nodiscard]] PacketSpan BuildSecureTradePacket(PacketBuffer buffer, uint8_t action, uint32_t tradeSerial,
                                                uint32_t value1, uint32_t value2);
[[nodiscard]] PacketSpan BuildBulletinBoardRequestPacket(PacketBuffer buffer, uint8_t subCommand,
                                                         uint32_t boardSerial, uint32_t messageSerial);
// Subject and lines are UTF-8, each cut to 254 bytes at a character boundary (a byte counts each with its
// terminator).
[[nodiscard]] PacketSpan BuildBulletinBoardPostPacket(PacketBuffer buffer, uint8_t subCommand,
                                                      uint32_t boardSerial, uint32_t replyToSerial,
                                                      std::string_view subject,
                                                      std::span<const std::string_view> lines);
[[nodiscard]] PacketSpan BuildWarModePacket(PacketBuffer buffer, uint8_t warFlag,
                                            std::array<uint8_t, 3> followingBytes);
[[nodiscard]] PacketSpan BuildPingPacket(PacketBuffer buffer, uint8_t value);
[[nodiscard]] PacketSpan BuildRenameRequestPacket(PacketBuffer buffer, uint32_t serial,
                                                  std::string_view name);
[[nodiscard]] PacketSpan BuildMenuResponsePacket(PacketBuffer buffer, uint32_t menuSerial, uint16_t menuId,
                                                 uint16_t chosenIndex, uint16_t graphic, uint16_t hue);
[[nodiscard]] PacketSpan BuildAccountLoginPacket(PacketBuffer buffer, std::string_view account,
                                                 std::string_view password, uint8_t nextLoginKey);
[[nodiscard]] PacketSpan BuildDeleteCharacterPacket(PacketBuffer buffer, std::string_view password,
                                                    uint32_t slot, uint32_t localAddress);
[[nodiscard]] PacketSpan BuildGameServerLoginPacket(PacketBuffer buffer, uint32_t connectionSeed,
                                                    std::string_view account, std::string_view password);
[[nodiscard]] PacketSpan BuildBookHeaderPacket(PacketBuffer buffer, uint32_t bookSerial,
                                               std::string_view title, std::string_view author);
[[nodiscard]] PacketSpan BuildDyeResponsePacket(PacketBuffer buffer, uint32_t serial, uint16_t value,
                                                uint16_t chosenHue);
[[nodiscard]] PacketSpan BuildMobileNameRequestPacket(PacketBuffer buffer, uint32_t serial);
[[nodiscard]] PacketSpan BuildTextPromptReplyPacket(PacketBuffer buffer, uint32_t serial, uint32_t promptId,
                                                    uint32_t type, std::string_view reply);
[[nodiscard]] PacketSpan BuildHelpRequestPacket(PacketBuffer buffer, uint8_t requestType,
                                                std::string_view text);
[[nodiscard]] PacketSpan BuildSellItemsPacket(PacketBuffer buffer, uint32_t vendorSerial,
                                              std::span<const SellItemEntry> items);
[[nodiscard]] PacketSpan BuildSelectServerPacket(PacketBuffer buffer, uint16_t serverIndex);
[[nodiscard]] PacketSpan BuildTipRequestPacket(PacketBuffer buffer, uint16_t tipNumber, uint8_t flag);
[[nodiscard]] PacketSpan BuildTextEntryReplyPacket(PacketBuffer buffer, uint32_t serial, uint16_t entryId,
                                                   uint8_t button, std::string_view text);
// The language code's first three bytes.
[[nodiscard]] PacketSpan BuildHelpTextRequestPacket(PacketBuffer buffer, uint32_t serial, uint8_t value,
                                                    std::string_view languageCode);
// The language code in 4 bytes (zero-filled); the reply as UTF-16 little-endian without terminator.
[[nodiscard]] PacketSpan BuildUnicodePromptReplyPacket(PacketBuffer buffer, uint32_t serial,
                                                       uint32_t promptId, uint32_t type,
                                                       std::string_view languageCode,
                                                       std::u16string_view reply);
// The block must be 196 bytes; a shorter one is zero-filled, a longer one cut.
[[nodiscard]] PacketSpan BuildMapBlockReportPacket(PacketBuffer buffer, uint32_t blockNumber, uint16_t value,
                                                   std::span<const uint8_t> block);
[[nodiscard]] PacketSpan BuildViewRangePacket(PacketBuffer buffer, uint8_t range);
[[nodiscard]] PacketSpan BuildBookHeaderExPacket(PacketBuffer buffer, uint32_t bookSerial,
                                                 std::string_view title, std::string_view author);
// PropertyList 0xD6 as a request: the serials one after the other.
[[nodiscard]] PacketSpan BuildPropertyListRequestPacket(PacketBuffer buffer,
                                                        std::span<const uint32_t> serials);
// GeneralInfo 0xBF sub-command 0x13: the context menu of an object.
[[nodiscard]] PacketSpan BuildContextMenuRequestPacket(PacketBuffer buffer, uint32_t serial);
// GeneralInfo 0xBF sub-command 0x10: one serial's property list.
[[nodiscard]] PacketSpan BuildPropertyRequestPacket(PacketBuffer buffer, uint32_t serial);
// GeneralInfo 0xBF sub-command 7: the quest arrow was clicked (0 left button, 1 right).
[[nodiscard]] PacketSpan BuildQuestArrowClickPacket(PacketBuffer buffer, uint8_t button);
