#pragma once
// UI_PlayersRanking: the paged list of the best players, opened from the
// HUD's ranking button. Each page is one PLAYERSRANK answer (a
// Data::PlayersRanking); every row is a UI_PlayerRank. Opening asks for
// page 0 (the server picks the page and names it); the four paging buttons
// are off from each request until its answer decides them again.
//
// Lifetime: one per game scene, made after the Player with
// app.Create<UI_PlayersRanking>("UI_PlayersRanking", layer); it builds its
// widgets under `layer` when it wakes (hidden), registers in
// the scene's Seams::PlayersRankingScreen when it starts and leaves it when it goes.
// Answers count only while the window is open and a request is out; others
// are logged and dropped. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/object.h"
#include "engine/scroll_view.h"
#include "engine/text.h"
#include "shell/screen_seams.h"
#include "world/world_seams.h"

// One row: place, name (decoded), trophies and level.
class UI_PlayerRank : public Engine::Image {
 public:
  explicit UI_PlayerRank(float scale = 1.0f);
  void Initialize(const Data::PlayerRank& player);
  const Data::PlayerRank& data() const { return _clan; }

 private:
  Engine::Handle<Engine::Text> _nameText, _trophiesText, _rankText, _levelText;
  Data::PlayerRank _clan;
};

class UI_PlayersRanking : public Engine::Object, public Seams::PlayersRankingScreen, public Seams::RankingOpener {
 public:
  explicit UI_PlayersRanking(Engine::Widget& layer);
  ~UI_PlayersRanking() override;
  UI_PlayersRanking(const UI_PlayersRanking&) = delete;
  UI_PlayersRanking& operator=(const UI_PlayersRanking&) = delete;

  // The one in this scene's screen registry, or null.
  static UI_PlayersRanking* instanse();
  bool isActive() const { return _active; }

  void Open() override;
  void Close();
  void OpenClansList(int page);
  void OpenClansListNext();
  void OpenClansListPrev();
  void OpenClansListFirst();
  void OpenClansListLast();
  void ClearItems();

  // Seams::PlayersRankingScreen
  void OpenResponse(Data::PlayersRanking players) override;

  int clansPage = 1;
  int clansMaxPage = 1;
  const std::vector<Engine::Handle<UI_PlayerRank>>& items() const { return items_; }
  Engine::Widget* root() const { return _elements.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetPaging(bool next, bool prev);

  Engine::Handle<Engine::Widget> layer_;
  Engine::Handle<Engine::Widget> _elements;
  Engine::Handle<Engine::Button> _closeButton, _nextButton, _lastButton, _prevButton, _firstButton;
  Engine::Handle<Engine::ScrollView> _playersParent;
  Engine::Handle<Engine::Text> _pageText;
  std::vector<Engine::Handle<UI_PlayerRank>> items_;
  bool _active = false;
  int pending_ = 0;
  float scale_ = 1.0f;
};
