#pragma once
// UI_ClanJoinRequest: one pending request to join the player's clan, with
// Accept and Reject for leaders and co-leaders. Pressing either sends
// JOINRESPONSE and makes this row the one whose answer is awaited
// (`active`; in the scene's registry it also plays Seams::ClanJoinRequestRow,
// which the dispatcher hands the answer to). While one answer is awaited the other rows' buttons
// stay off, so an answer can never reach the wrong row. Main thread only.

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"
#include "shell/screen_seams.h"

class UI_ClanJoinRequest : public Engine::Image, public Seams::ClanJoinRequestRow {
 public:
  explicit UI_ClanJoinRequest(float scale = 1.0f);
  ~UI_ClanJoinRequest() override;

  void Initialize(const Data::JoinRequest& data, bool havePermission);
  void Accept();
  void Reject();
  // JOINRESPONSE: 1 removes the row; any other code gives the buttons back.
  void Response(int response) override;
  // Buttons usable or not (permission and no other answer awaited).
  void SetButtons(bool usable);

  std::int64_t id() const { return _data.id; }
  const Data::JoinRequest& data() const { return _data; }
  bool havePermission() const { return havePermission_; }

  // The row whose answer is awaited, or null.
  static UI_ClanJoinRequest* active();
  // Forgets the awaited row (both its roles in the scene's registry).
  static void ClearActive();

 private:
  void Answer(bool accept);

  Engine::Handle<Engine::Button> _acceptButton, _rejectButton;
  Engine::Handle<Engine::Text> _name, _trophies, _level;
  Data::JoinRequest _data;
  bool havePermission_ = false;
};
