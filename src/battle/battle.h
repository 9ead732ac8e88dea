#pragma once
// Battle: start here.
//
// One `Battle` simulates one attack on one base, frame by frame. The game server
// and the replay viewer run this same simulation from the same deployments, so the
// order of every step, every tie-break and the width of every number is part of
// the protocol: float where the quantity is float, double where it is double,
// conversions exactly where they stand, no clock, no randomness, lists that never
// lose entries (indices into `_buildings`, `_units` and `_spells` stay valid for
// the whole battle).
//
// Driving it:
//   Battle battle;
//   battle.Initialize(buildings /* records already in battle cells */, time, ...callbacks);
//   set lootGoldStorage/... of each building, winTrophies and loseTrophies;
//   per frame: any number of AddUnit/AddSpell (base cells, -2..46), then ExecuteFrame();
//   read state (`_units`, `_buildings`, `percentage`, stars(), GetlootedResources()).
//
// Coordinates: battle cells = base cells + `battleGridOffset` (2) on both axes; the
// battle grids are 49 by 49. Positions are floats in world units (one cell = one
// `gridCellSize`). Callbacks report records' database ids; `positionOnGrid` gives
// base coordinates for drawing.
//
// Ownership and threads: a Battle belongs to one thread. It owns copies of the
// records it is handed and never changes them. Callbacks run synchronously inside
// ExecuteFrame only, after the model already shows what they report.
//
// Error policy: our own bugs are asserted. Bad input (a deployment outside the
// grid, a spell without its server definition, a footprint outside the grid, a
// second Initialize) is refused or clipped: AddUnit/AddSpell/Initialize return
// false and change nothing; grid cells outside the 49 by 49 square are never
// touched. Odd records never hang or poison the model: a unit's chain of turns in
// one frame ends once a turn spends no time, a healer standing on its target does
// not step (no NaN), a walked path is never empty.
//
// The constructor stamps `baseTime` with the local time; nothing else reads a clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "battle/astar.h"
#include "data/date_time.h"
#include "data/enums.h"
#include "data/records.h"

class Battle {
 public:
  // ---- small value types ----

  struct BattleVector2Int {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const BattleVector2Int&, const BattleVector2Int&) = default;
  };

  struct BattleVector2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const BattleVector2&, const BattleVector2&) = default;

    // sqrt(dy*dy + dx*dx) in float; int coordinates are converted to float first.
    static float Distance(BattleVector2 a, BattleVector2 b);
    static float Distance(BattleVector2Int a, BattleVector2Int b);
    // a + (b - a) * t per axis, t not limited to 0..1.
    static BattleVector2 LerpUnclamped(BattleVector2 a, BattleVector2 b, float t);
    // A step of at most deltaTime * speed from source toward target.
    static BattleVector2 LerpStatic(BattleVector2 source, BattleVector2 target, float deltaTime, float speed);
  };

  enum class TargetType : std::int32_t { unit = 0, building = 1 };

  // ---- callbacks (all optional; an empty one is not called) ----

  using Spawned = std::function<void(std::int64_t id)>;
  using SpellSpawned =
      std::function<void(std::int64_t databaseID, Data::SpellID id, BattleVector2 target, float radius)>;
  using AttackCallback = std::function<void(std::int64_t index, std::int64_t target)>;
  using IndexCallback = std::function<void(std::int64_t index)>;
  using FloatCallback = std::function<void(std::int64_t index, float value)>;
  using DoubleCallback = std::function<void(std::int64_t index, double value)>;
  using BlankCallback = std::function<void()>;
  using ProjectileCallback = std::function<void(std::int32_t id, BattleVector2 current, BattleVector2 target)>;

  // Candidate targets: building index -> straight distance, enumerated in insertion order.
  using TargetMap = std::vector<std::pair<std::int32_t, float>>;

  // A path's cells are kept as their locations (all a path needs of a search cell).
  using Point = AStarPathfinding::Vector2Int;

  // ---- the model ----

  struct Tile {
    Data::BuildingID id{};
    BattleVector2Int position;
    std::int32_t index = -1;  // the building's index in _buildings
    Tile() = default;
    Tile(Data::BuildingID id_, BattleVector2Int position_, std::int32_t index_)
        : id(id_), position(position_), index(index_) {}
  };

  // A walkable path. `points` are cell locations in walking order once handed to a
  // unit; an empty list stands for "none".
  struct Path {
    BattleVector2Int start;
    BattleVector2Int end;
    std::vector<Point> points;
    float length = 0.0f;
    std::vector<Tile> blocks;  // live wall tiles on a through-walls path

    // Searches start -> end; keeps the answer only when it starts and ends there.
    bool Create(AStarPathfinding::AStarSearch& search, BattleVector2Int start, BattleVector2Int end);
    static bool IsValid(const std::vector<Point>& points, Point start, Point end);
    static bool IsValid(const std::vector<AStarPathfinding::Cell>& points, Point start, Point end);
  };

  struct Building {
    Data::Building building;
    float health = 0.0f;
    std::int32_t target = -1;
    double attackTimer = 0.0;
    double percentage = 0.0;
    // False when the record's shot interval (speed) is not a finite number
    // of at least 0.001 s: such a building would fire without bound in one
    // frame, so it does not shoot at all. Set at set-up.
    bool canShoot = true;
    BattleVector2 worldCenterPosition;
    AttackCallback attackCallback;
    DoubleCallback destroyCallback;
    FloatCallback damageCallback;
    BlankCallback starCallback;
    std::int32_t lootGoldStorage = 0;
    std::int32_t lootElixirStorage = 0;
    std::int32_t lootDarkStorage = 0;
    std::int32_t lootedGold = 0;
    std::int32_t lootedElixir = 0;
    std::int32_t lootedDark = 0;

    Building() = default;
    explicit Building(const Data::Building& record) : building(record) {}

    // health, looted amounts and share from the record.
    void Initialize();
    // Applies damage; on destruction frees the footprint's cells and tiles, adds the
    // share and announces the destruction and any stars, in that order. The battle
    // passed in stands for its grid, tile list, percentage and star flags.
    void TakeDamage(float damage, Battle& battle);
  };

  struct Unit {
    Data::Unit unit;
    float health = 0.0f;
    std::int32_t target = -1;      // healer: unit index; others: building index
    std::int32_t mainTarget = -1;  // the building behind the wall being broken
    BattleVector2 position;
    std::optional<Path> path;
    double pathTime = 0.0;
    double pathTraveledTime = 0.0;
    double attackTimer = 0.0;
    bool moving = false;
    TargetMap resourceTargets;
    TargetMap defenceTargets;
    TargetMap otherTargets;
    AttackCallback attackCallback;
    IndexCallback dieCallback;
    FloatCallback damageCallback;
    FloatCallback healCallback;
    IndexCallback targetCallback;
    // Where, and after how many destroyed buildings, this unit's last search for a target found
    // none. The same search would find none again, so it is not repeated (SetRepeatShortcuts).
    BattleVector2 idlePosition;
    std::int64_t idleAfter = -1;

    Unit() = default;
    explicit Unit(const Data::Unit& record) : unit(record) {}

    // Base coordinates for drawing.
    BattleVector2 positionOnGrid() const;
    void Initialize(std::int32_t x, std::int32_t y);
    // otherTargets, then resourceTargets, then defenceTargets.
    TargetMap GetAllTargets() const;
    void AssignTarget(std::int32_t target, std::optional<Path> path);
    void AssignHealerTarget(std::int32_t target, float distance);
    void TakeDamage(float damage);
    void Heal(float amount);
  };

  struct Spell {
    Data::Spell spell;  // its server definition is always present in a battle
    IndexCallback pulseCallback;
    IndexCallback doneCallback;
    BattleVector2 position;
    bool done = false;
    std::int32_t palsesDone = 0;
    double palsesTimer = 0.0;

    Spell() = default;
    explicit Spell(const Data::Spell& record) : spell(record) {}

    BattleVector2 positionOnGrid() const;
    void Initialize(std::int32_t x, std::int32_t y);
    const Data::ServerSpell& server() const;
  };

  struct Projectile {
    std::int32_t id = 0;
    std::int32_t target = -1;
    float damage = 0.0f;
    float splash = 0.0f;
    float timer = 0.0f;
    TargetType type = TargetType::unit;
    bool heal = false;
    bool follow = true;
    BattleVector2 position;
  };

  struct UnitToAdd {
    Unit unit;
    std::int32_t x = 0;
    std::int32_t y = 0;
    Spawned callback;
  };

  struct SpellToAdd {
    Spell spell;
    std::int32_t x = 0;
    std::int32_t y = 0;
    SpellSpawned callback;
  };

  struct LootedResources {
    std::int32_t lootedGold = 0;
    std::int32_t lootedElixir = 0;
    std::int32_t lootedDark = 0;
    std::int32_t lootableGold = 0;
    std::int32_t lootableElixir = 0;
    std::int32_t lootableDark = 0;
  };

  // A unit's way to a target: target -1 and no path when there is none.
  struct PathChoice {
    std::int32_t target = -1;
    std::optional<Path> path;
  };

  using DateTime = Data::DateTime;

  // ---- fields, in the order of the battle's record ----

  std::int64_t id = 0;
  DateTime baseTime;
  std::int32_t frameCount = 0;
  std::int64_t defender = 0;
  std::int64_t attacker = 0;
  std::vector<Building> _buildings;
  std::vector<Unit> _units;
  std::vector<Spell> _spells;
  std::vector<UnitToAdd> _unitsToAdd;
  std::vector<SpellToAdd> _spellsToAdd;
  std::unique_ptr<AStarPathfinding::Grid> grid;           // walls and building interiors blocked
  std::unique_ptr<AStarPathfinding::Grid> unlimitedGrid;  // never blocked
  std::unique_ptr<AStarPathfinding::AStarSearch> search;
  std::unique_ptr<AStarPathfinding::AStarSearch> unlimitedSearch;
  std::vector<Tile> blockedTiles;
  std::vector<Projectile> projectiles;
  double percentage = 0.0;
  bool end = false;
  bool surrender = false;
  std::int32_t surrenderFrame = 0;
  float duration = 0.0f;
  std::int32_t unitsDeployed = 0;
  bool townhallDestroyed = false;
  bool fiftyPercentDestroyed = false;
  bool completelyDestroyed = false;
  std::int32_t winTrophies = 0;
  std::int32_t loseTrophies = 0;
  std::int32_t projectileCount = 0;
  ProjectileCallback projectileCallback;

  static constexpr std::int32_t kGridWidth = 49;  // gridSize + 2 * battleGridOffset

  Battle();
  ~Battle();
  Battle(const Battle&) = delete;
  Battle& operator=(const Battle&) = delete;
  // The grids live on the heap, so their searches stay valid across a move.
  Battle(Battle&&) noexcept = default;
  Battle& operator=(Battle&&) noexcept = default;

  // ---- the interface the screens, the server and the replays drive ----

  // False, and nothing changed, when this battle was already initialized.
  bool Initialize(std::vector<Building> buildings, DateTime time, AttackCallback attackCallback = {},
                  DoubleCallback destroyCallback = {}, FloatCallback damageCallback = {}, BlankCallback starGained = {},
                  ProjectileCallback projectileCallback = {});

  // x, y in base coordinates. A unit may not land on the footprint of a live building;
  // neither may land outside the battle grid (AddUnit/AddSpell would refuse it).
  bool CanAddUnit(std::int32_t x, std::int32_t y) const;
  bool CanAddSpell(std::int32_t x, std::int32_t y) const;
  // Queue a deployment for the next frame (x, y in base coordinates). False, and
  // nothing queued, when the battle has ended, the cell lies outside the battle
  // grid, or (spells) the record carries no server definition.
  bool AddUnit(const Data::Unit& unit, std::int32_t x, std::int32_t y, Spawned callback = {},
               AttackCallback attackCallback = {}, IndexCallback dieCallback = {}, FloatCallback damageCallback = {},
               FloatCallback healCallback = {}, IndexCallback targetCallback = {});
  bool AddSpell(const Data::Spell& spell, std::int32_t x, std::int32_t y, SpellSpawned callback = {},
                IndexCallback pulseCallback = {}, IndexCallback doneCallback = {});

  void ExecuteFrame();

  bool IsAliveUnitsOnGrid() const;
  bool CanBattleGoOn() const;
  std::int32_t stars() const;
  std::int32_t GetTrophies() const;
  LootedResources GetlootedResources() const;

  static BattleVector2 GridToWorldPosition(BattleVector2Int position);
  static BattleVector2Int WorldToGridPosition(BattleVector2 position);
  static bool IsInsideGrid(BattleVector2Int cell);

  // ---- turns and the questions they ask (called by ExecuteFrame; public for tests) ----

  void HandleBuilding(std::int32_t index, double deltaTime);
  void HandleUnit(std::int32_t index, double deltaTime);
  bool HandleSpell(std::int32_t index, double deltaTime);
  bool FindTargetForBuilding(std::int32_t index);
  bool IsUnitInRange(std::int32_t unitIndex, std::int32_t buildingIndex) const;
  bool IsUnitCanBeSeen(std::int32_t unitIndex, std::int32_t buildingIndex) const;
  double GetBuildingInSpellRangePercentage(std::int32_t spellIndex, std::int32_t buildingIndex) const;
  void FindHealerTargets(std::int32_t index);
  float GetUnitDamage(std::int32_t index) const;
  float GetUnitMoveSpeed(std::int32_t index) const;
  bool IsBuildingInRange(std::int32_t unitIndex, std::int32_t buildingIndex) const;
  void FindTargets(std::int32_t index, Data::TargetPriority priority);
  void ListUnitTargets(std::int32_t index, Data::TargetPriority priority);
  void AssignTarget(std::int32_t index, TargetMap& targets, bool wallsPriority);
  static bool IsBuildingCanBeAttacked(Data::BuildingID id);

  // ---- paths ----

  static float GetPathLength(const std::vector<Point>& path, bool includeCellSize);
  static BattleVector2 GetPathPosition(const std::vector<Point>& path, float t);
  PathChoice GetPathToBuilding(std::int32_t buildingIndex, std::int32_t unitIndex);
  PathChoice GetPathToWall(std::int32_t unitIndex, TargetMap& targets);

  // On by default: the searches' kept answers and the other ways of not redoing work whose
  // result cannot differ. Off: every question is worked out afresh, so tests and benchmarks can
  // compare. Call after Initialize.
  void SetRepeatShortcuts(bool on);
  bool RepeatShortcuts() const { return shortcuts_; }

  // Cells from which a search on the blocked grid reaches `goal` (1) or not (0), x-major; kept for
  // the last goal while no building falls. The same yes or no as Path::IsValid of that search.
  const std::vector<std::uint8_t>& CellsReaching(BattleVector2Int goal);

  // The first tile of blockedTiles at a cell, or null.
  const Tile* FirstTileAt(Point cell) const;

 private:
  friend struct Building;

  void LandProjectile(const Projectile& projectile);
  void FreeFootprint(const Data::Building& record);
  // One turn of a unit other than the healer; spends from deltaTime and answers
  // whether it chose a new target in its search step.
  bool UnitTurn(std::int32_t index, double& deltaTime);
  void HandleHealer(std::int32_t index, double deltaTime);

  // First tile in blockedTiles order at each cell (a mirror of blockedTiles for
  // lookups by cell; same entries, same order within a cell).
  std::vector<std::vector<Tile>> tilesAtCell_;
  bool initialized_ = false;
  bool shortcuts_ = true;
  // Buildings destroyed so far: the blocked grid, the tiles and the candidate targets change only
  // when this grows.
  std::int64_t destroyedBuildings_ = 0;
  std::vector<std::uint8_t> reaching_;
  BattleVector2Int reachingGoal_{-1, -1};
  std::int64_t reachingAfter_ = -1;
  std::vector<std::int32_t> reachingQueue_;
  // Living units by square of kBucket cells, each list in index order, for the defences' target
  // choice; valid while the buildings take their turns (no unit moves or joins meanwhile).
  static constexpr std::int32_t kBucket = 4;
  static constexpr std::int32_t kBuckets = (kGridWidth + kBucket - 1) / kBucket;
  void BucketUnits();
  bool bucketsValid_ = false;
  std::vector<std::vector<std::int32_t>> buckets_;
  std::vector<std::int32_t> unbucketed_;  // units whose position lies off the grid
};
