#pragma once
// UI_BattleReportsItem: one row of the battle reports window. It shows the
// other player's name, the trophies, whether the player attacked or
// defended (an icon each) and whether that was a victory (a background
// each), and, when the server stored the battle, a play button that asks
// for it with BATTLEREPORT. The button stays off after a press until the
// rows are built again.
//
// Made by the window from its row template under its list; owned by the
// list's content widget. Main thread only.

#include <cstdint>
#include <functional>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"

class UI_BattleReportsItem : public Engine::Image {
 public:
  explicit UI_BattleReportsItem(float scale = 1.0f);

  // ---- fields, in declaration order
  Engine::Handle<Engine::Button> _playButton;
  Data::BattleReportItem _data;
  Engine::Handle<Engine::Text> _nameText;
  Engine::Handle<Engine::Text> _trophiesText;
  Engine::Handle<Engine::Widget> _attackIcon;
  Engine::Handle<Engine::Widget> _defendIcon;
  Engine::Handle<Engine::Widget> _backgroundVictory;
  Engine::Handle<Engine::Widget> _backgroundDefeate;

  // Told after the row sent BATTLEREPORT (the window waits for its answer).
  std::function<void(std::int64_t id)> onReply;
  // The replay's answer did not come in time; the play button is usable again.
  std::function<void(std::int64_t id)> onReplyLost;

  const Data::BattleReportItem& data() const { return _data; }

  // Fills the row; `me` is the player's own account id.
  void Initialize(const Data::BattleReportItem& data, std::int64_t me);
  // The play button: off, then BATTLEREPORT with the report's id.
  void Reply();

  // Victory for the player `me`: an attack with a star, or a defence
  // that gave none away.
  static bool IsVictory(const Data::BattleReportItem& data, std::int64_t me);

 private:
  Engine::Handle<Engine::Text> _resultText, _roleText;
};
