#pragma once
// The reference battle: one fixed base, one scripted attacker and a digest of the whole battle
// state, so that runs on different compilers, optimisation levels and replays can be compared bit
// for bit. Used by the digest tool (tools/battle_digest), the replay test and the benchmark; the
// game itself never runs it.
//
// The base is the town-hall level 10 row of the building-limits table: every kind of the row at its
// highest level (traps left out: they never act and are never attacked), the core inside one ring
// of walls. The attacker deploys about 200 housing space of melee, ranged, defence-priority,
// wall-priority, healer and flying units in waves and casts four spells, deciding each wave and
// each spell's cell from the battle's state, so the frames it records are the battle's own.
//
// Everything here is deterministic: no clock, no random numbers; the same build gives the same
// bytes, and so must every other build.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "data/records.h"

namespace ReferenceBattle {

// Records with the reference combat values, for other scripted battles. A building kind without
// values (traps, kinds the enumeration lacks) gives nullopt; the unit kinds are barbarian, goblin,
// archer, giant, wallbreaker, healer, balloon and minion, the spells lightning, healing, rage and
// freeze (with their server definitions).
std::optional<Data::Building> BuildingRecord(Data::BuildingID id, std::int32_t level, std::int32_t x, std::int32_t y);
Data::Unit UnitRecord(Data::UnitID id, std::int64_t databaseID);
Data::Spell SpellRecord(Data::SpellID id, std::int64_t databaseID);

// A deployment added for the frame about to run and recorded as the battle screen records it
// (frame = frameCount + 1, base cells, the record attached). False, and nothing recorded, when the
// battle refuses it (a unit on a live building's footprint, among others).
bool DeployUnit(Battle& battle, const Data::Unit& unit, Battle::BattleVector2Int cell,
                std::vector<Data::BattleFrame>& played);
bool CastSpell(Battle& battle, const Data::Spell& spell, Battle::BattleVector2Int cell,
               std::vector<Data::BattleFrame>& played);

// The base's records in base cells (as a server stores them), walls last.
std::vector<Data::Building> BaseRecords();

// A battle set up on the reference base (records moved into battle cells, loot set).
void SetUp(Battle& battle);

// 64-bit FNV-1a over the simulated state: frame count, every building (health, target, timer,
// loot), every unit (position, health, targets, path progress, timers), every spell, every
// projectile, the share destroyed, the stars and the loot totals. Floats enter as their bits.
std::uint64_t StateDigest(const Battle& battle);

struct Outcome {
  std::vector<std::uint64_t> frameDigests;  // after each frame, frame 1 first
  std::uint64_t finalDigest = 0;
  std::int32_t frames = 0;
  std::int32_t stars = 0;
  double percentage = 0.0;
  Battle::LootedResources loot;
  std::int32_t unitsDeployed = 0;
  std::uint64_t pathSearches = 0;
  std::uint64_t pathSearchesFromMemory = 0;  // of those, answered from kept answers
  // Every deployment as the battle screen records it: frame = frameCount + 1 when added, base
  // cells, the records themselves attached.
  std::vector<Data::BattleFrame> frames_played;
};

// "frame N <digest>" for frame N (1-based) and the summary line, "final <digest> frames ... loot
// gold elixir dark", as the digest tool prints them and the stored expectations hold them.
std::string FrameLine(const Outcome& outcome, std::size_t frame);
std::string FinalLine(const Outcome& outcome);

// Hooks around each ExecuteFrame (for timing or extra checks); either may be empty.
struct RunHooks {
  std::function<void(Battle&)> setUp;              // once, after the set-up and before any frame
  std::function<void(const Battle&)> beforeFrame;  // after the frame's deployments were added
  std::function<void(const Battle&)> afterFrame;
  bool frameDigests = true;  // off: only the final digest is computed
};

// Fills the outcome's summary from a finished battle.
void Finish(const Battle& battle, Outcome& out);

// The scripted attack on the reference base, to its end: the time is up, the base is destroyed,
// or no unit is alive and the script has nothing left to deploy.
Outcome RunScripted(const RunHooks& hooks = {});

// A fresh battle on the reference base fed with recorded frames (each frame's deployments added
// just before that frame runs, in recorded order), run for `totalFrames` frames.
Outcome Replay(const std::vector<Data::BattleFrame>& frames, std::int32_t totalFrames, const RunHooks& hooks = {});

}  // namespace ReferenceBattle
