#pragma once

#include "net/AmbiencePackets.h"
#include "net/AnimationPackets.h"
#include "net/BuffPackets.h"
#include "net/EffectPackets.h"
#include "net/LightPackets.h"
#include "net/LoginFlow.h"
#include "net/MenuDyePackets.h"
#include "net/MessagePackets.h"
#include "net/MobileStatusPackets.h"
#include "net/PathfindPackets.h"
#include "net/PropertyListPackets.h"
#include "net/QuestArrowPackets.h"
#include "net/SeasonPackets.h"
#include "net/ServerRequestPackets.h"
#include "net/SpeechPackets.h"
#include "net/WorldEntryPackets.h"
#include "net/WorldObjectPackets.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The handler of each packet id the client receives. A handler reads its packet during the call only;
// the session being processed (ShardSession.h) is the one whose connection received it.
using PacketHandler = void (*)(std::span<const uint8_t> packet);

struct DispatchRow
{
    uint8_t id;
    const char* packet;
    PacketHandler handler; // null: the handler is not part of the client yet, the packet is ignored
};

// Reads the single byte of the packet and does nothing else.
void HandleByteOnlyPacket(std::span<const uint8_t> packet);
// An empty routine.
void HandleIgnoredPacket(std::span<const uint8_t> packet);

inline constexpr uint8_t kPauseControlPacket = 0x33;

// Every id the client handles; ids without a row (and 0xE0 and above) are ignored.
// clang-format off
inline constexpr DispatchRow kDispatchTable[] = {
    {0x0B, "DamageAmount", nullptr}, // ForwardDamageAmountPacket
    {0x11, "MobileStatus", &HandleMobileStatusPacket},
    {0x15, "FollowStatus", &HandleFollowStatusPacket},
    {0x16, "ObjectAttributeSet", nullptr}, // HandleObjectAttributeSetPacket
    {0x17, "ObjectAttributeUpdate", nullptr}, // HandleObjectAttributeUpdatePacket
    {0x1A, "WorldItem", &HandleWorldItemPacket},
    {0x1B, "LoginConfirm", &HandleLoginConfirmPacket},
    {0x1C, "AsciiMessage", &HandleAsciiMessagePacket},
    {0x1D, "DeleteObject", &HandleDeleteObjectPacket},
    {0x20, "PlayerUpdate", &HandlePlayerUpdatePacket},
    {0x21, "MoveReject", &HandleMoveRejectPacket},
    {0x22, "MoveAck", &HandleMoveAckPacket},
    {0x23, "DragAnimation", &HandleDragAnimationPacket},
    {0x24, "OpenContainer", nullptr}, // HandleOpenContainerPacket
    {0x25, "ContainerItem", nullptr}, // HandleContainerItemPacket
    {0x27, "PickUpReject", nullptr}, // HandlePickUpRejectPacket
    {0x28, "DragClear", nullptr}, // HandleDragClearPacket
    {0x29, "DropConfirm", nullptr}, // HandleDropConfirmPacket
    {0x2C, "DeathStatus", &HandleDeathStatusPacket},
    {0x2D, "MobileAttributes", &HandleMobileAttributesPacket},
    {0x2E, "EquipItem", &HandleEquipItemPacket},
    {0x2F, "CombatSwing", &HandleCombatSwingPacket},
    {0x30, "AttackOk", &HandleAttackOkPacket},
    {0x31, "TargetCategoryList", nullptr}, // HandleTargetCategoryListPacket
    {0x33, "PauseControl", nullptr}, // handled by the dispatcher itself
    {0x38, "PathfindTo", &HandlePathfindToPacket},
    {0x39, "GroupStatus", &HandleGroupStatusPacket},
    {0x3A, "SkillList", nullptr}, // HandleSkillListPacket
    {0x3B, "BuyItems", nullptr}, // HandleBuyItemsPacket
    {0x3C, "ContainerContents", nullptr}, // HandleContainerContentsPacket
    {0x3E, "Ignored3E", nullptr}, // HandleIgnored3EPacket
    {0x3F, "Ignored3F", nullptr}, // HandleIgnored3FPacket
    {0x40, "Ignored40", nullptr}, // HandleIgnored40Packet
    {0x41, "TileDataUpdate", nullptr}, // HandleTileDataUpdatePacket
    {0x42, "ArtUpdate", nullptr}, // HandleArtUpdatePacket
    {0x43, "Ignored43", nullptr}, // HandleIgnored43Packet
    {0x44, "Ignored44", nullptr}, // HandleIgnored44Packet
    {0x45, "Ignored45", nullptr}, // HandleIgnored45Packet
    {0x4E, "PersonalLight", &HandlePersonalLightPacket},
    {0x4F, "GlobalLight", &HandleGlobalLightPacket},
    {0x53, "ErrorMessage", &HandleErrorMessagePacket},
    {0x54, "PlaySound", &HandlePlaySoundPacket},
    {0x55, "LoginComplete", &HandleLoginCompletePacket},
    {0x56, "MapPin", nullptr}, // HandleMapPinPacket
    {0x57, "Ignored57", nullptr}, // HandleIgnored57Packet
    {0x5B, "GameTime", &HandleGameTimePacket},
    {0x65, "Weather", &HandleWeatherPacket},
    {0x66, "BookPages", nullptr}, // HandleBookPagesPacket
    {0x69, "Ignored69", nullptr}, // HandleIgnored69Packet
    {0x6A, "Ignored6A", nullptr}, // HandleIgnored69Packet
    {0x6C, "TargetCursor", nullptr}, // HandleTargetCursorPacket
    {0x6D, "PlayMusic", &HandlePlayMusicPacket},
    {0x6E, "MobileAnimation", &HandleMobileAnimationPacket},
    {0x6F, "SecureTrade", nullptr}, // HandleSecureTradePacket
    {0x70, "GraphicalEffect", &HandleGraphicalEffectPacket},
    {0x71, "BulletinBoard", nullptr}, // HandleBulletinBoardPacket
    {0x72, "WarMode", &HandleWarModePacket},
    {0x73, "Ping", &HandleByteOnlyPacket},
    {0x74, "VendorBuyList", nullptr}, // HandleVendorBuyListPacket
    {0x76, "ServerChange", &HandleServerChangePacket},
    {0x77, "MobileMoving", &HandleMobileMovingPacket},
    {0x78, "MobileIncoming", &HandleMobileIncomingPacket},
    {0x7B, "Sequence", &HandleSequencePacket},
    {0x7C, "ItemListMenu", &HandleItemListMenuPacket},
    {0x81, "CombinedServerList", nullptr}, // HandleCombinedServerListPacket
    {0x82, "LoginRefused", &HandleLoginRefusedPacket},
    {0x85, "DeleteCharacterRefused", &HandleDeleteCharacterRefusedPacket},
    {0x86, "CharacterListUpdate", &HandleCharacterListUpdatePacket},
    {0x88, "OpenPaperdoll", nullptr}, // HandleOpenPaperdollPacket
    {0x89, "CorpseEquipment", &HandleCorpseEquipmentPacket},
    {0x8B, "SignGump", &HandleSignGumpPacket},
    {0x8C, "ServerRelay", &HandleServerRelayPacket},
    {0x90, "CourseMap", nullptr}, // HandleCourseMapPacket
    {0x92, "MultiDataUpdate", nullptr}, // HandleMultiDataUpdatePacket
    {0x93, "BookHeader", nullptr}, // HandleBookHeaderPacket
    {0x94, "SkillDataUpdate", nullptr}, // HandleSkillDataUpdatePacket
    {0x95, "DyeWindow", &HandleDyeWindowPacket},
    {0x97, "MovePlayer", &HandleMovePlayerPacket},
    {0x98, "MobileName", nullptr}, // HandleMobileNamePacket
    {0x99, "MultiPlacementTarget", nullptr}, // HandleMultiPlacementTargetPacket
    {0x9A, "TextPrompt", &HandleTextPromptPacket},
    {0x9E, "VendorSellList", nullptr}, // HandleVendorSellListPacket
    {0xA1, "UpdateHits", &HandleUpdateHitsPacket},
    {0xA2, "UpdateMana", &HandleUpdateManaPacket},
    {0xA3, "UpdateStamina", &HandleUpdateStaminaPacket},
    {0xA5, "OpenUrl", &HandleOpenUrlPacket},
    {0xA6, "TipWindow", nullptr}, // HandleTipWindowPacket
    {0xA8, "ServerList", &HandleServerListPacket},
    {0xA9, "CharacterList", &HandleCharacterListPacket},
    {0xAA, "AttackTarget", nullptr}, // HandleAttackTargetPacket
    {0xAB, "TextEntryGump", &HandleTextEntryGumpPacket},
    {0xAE, "UnicodeMessage", &HandleUnicodeMessagePacket},
    {0xAF, "DeathAnimation", &HandleDeathAnimationPacket},
    {0xB0, "GenericGump", nullptr}, // HandleGenericGumpPacket
    {0xB2, "ChatMessage", nullptr}, // HandleChatMessagePacket
    {0xB3, "ChatText", nullptr}, // HandleChatTextPacket
    {0xB4, "ObjectListPlacementTarget", nullptr}, // HandleObjectListPlacementTargetPacket
    {0xB5, "ChatButton", &HandleByteOnlyPacket},
    {0xB7, "HelpText", nullptr}, // HandleHelpTextPacket
    {0xB8, "CharacterProfile", nullptr}, // HandleProfilePacket
    {0xBA, "QuestArrow", &HandleQuestArrowPacket},
    {0xBB, "IgnoredBB", nullptr}, // HandleIgnoredBBPacket
    {0xBC, "SeasonChange", &HandleSeasonChangePacket},
    {0xBD, "ClientVersion", &HandleClientVersionPacket},
    {0xBE, "VersionEcho", &HandleVersionEchoPacket},
    {0xBF, "GeneralInfo", &HandleGeneralInfoPacket},
    {0xC0, "HuedEffect", &HandleHuedEffectPacket},
    {0xC1, "ClilocMessage", &HandleClilocMessagePacket},
    {0xC2, "UnicodePrompt", &HandleUnicodePromptPacket},
    {0xC3, "GlobalQueueList", nullptr}, // HandleHelpQueueCallPacket
    {0xC4, "ObjectMarker", &HandleObjectMarkerPacket},
    {0xC6, "EnableMapBlockCheck", &HandleEnableMapBlockCheckPacket},
    {0xC7, "ParticleEffect", &HandleParticleEffectPacket},
    {0xC8, "ViewRange", &HandleViewRangePacket},
    {0xC9, "IgnoredC9", nullptr}, // HandleIgnoredC9Packet
    {0xCA, "IgnoredCA", nullptr}, // HandleIgnoredC9Packet
    {0xCB, "GlobalQueueCount", nullptr}, // HandleHelpQueueCountPacket
    {0xCC, "ClilocMessageAffix", &HandleClilocMessageAffixPacket},
    {0xCD, "IgnoredCD", &HandleIgnoredPacket},
    {0xD0, "ConfigFile", nullptr}, // HandleConfigFilePacket
    {0xD1, "Logout", nullptr}, // HandleLogoutPacket
    {0xD2, "MobileMovingEx", &HandleMobileMovingExPacket},
    {0xD3, "MobileIncomingEx", &HandleMobileIncomingExPacket},
    {0xD4, "BookHeaderEx", nullptr}, // HandleBookHeaderExPacket
    {0xD6, "PropertyList", &HandlePropertyListPacket},
    {0xD8, "HouseDesign", nullptr}, // HandleHouseDesignPacket
    {0xDA, "Mahjong", nullptr}, // HandleMahjongPacket
    {0xDB, "CharacterTransferLog", nullptr}, // HandleCharacterTransferLogPacket
    {0xDC, "PropertyRevision", &HandlePropertyRevisionPacket},
    {0xDD, "CompressedGump", nullptr}, // HandleCompressedGumpPacket
    {0xDE, "TargetSerialList", nullptr}, // HandleTargetSerialListPacket
    {0xDF, "BuffUpdate", &HandleBuffUpdatePacket},
};
// clang-format on

inline constexpr std::size_t kDispatchRowCount = std::size(kDispatchTable);

// The ids a connection that is not current may receive once it is in the game phase.
inline constexpr std::array<uint8_t, 12> kBackgroundPacketIds = {0x0E, 0x1B, 0x33, 0x35, 0x73, 0x8C,
                                                                 0xA9, 0xBD, 0xBE, 0xBF, 0xC3, 0xCB};
[[nodiscard]] bool IsBackgroundPacket(uint8_t id);

// The handler the dispatcher calls for an id (null: ignored).
[[nodiscard]] PacketHandler GetPacketHandler(uint8_t id);

// Tests put their own handler in place; the previous one is given back.
PacketHandler SetPacketHandlerForTests(uint8_t id, PacketHandler handler);
