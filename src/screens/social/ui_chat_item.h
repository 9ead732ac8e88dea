#pragma once
// UI_ChatItem: one chat message as a row of the chat panel: the sender's
// name, the text, the time, a background coloured by who sent it, and an
// options strip that offers an abuse report (REPORTCHAT through UI_Chat).
// Rows are made by UI_Chat under the grid of the message's channel and
// destroyed by its archive trim. Main thread only.

#include <cstdint>
#include <string>

#include "data/records.h"
#include "engine/button.h"
#include "engine/handle.h"
#include "engine/image.h"
#include "engine/text.h"

class UI_ChatItem : public Engine::Image {
 public:
  explicit UI_ChatItem(float scale = 1.0f);

  void Inirialize(const Data::CharMessage& data);
  void OptionsClicked();
  void ReportClicked();
  void CancelClicked();
  // The report box's callback (layout 3: 0 reports, any button closes).
  void MessageResponded(int layoutIndex, int buttonIndex);
  // Own messages, clan mates' and everyone else's in three colours.
  void UpdareColor();

  std::int64_t id() const { return _data.id; }
  const Data::CharMessage& data() const { return _data; }
  bool options() const { return options_; }
  void MeasureContent() override;

  Engine::Color _yourColor{46, 112, 74, 255};
  Engine::Color _othersColor{48, 58, 84, 255};
  Engine::Color _allyColor{64, 84, 138, 255};

 private:
  void SetOptions(bool shown);

  Engine::Handle<Engine::Widget> _options;
  Engine::Handle<Engine::Text> _nameText, _messageText, _timeText;
  Engine::Handle<Engine::Button> _buttonOptions, _buttonReport, _buttonCancel;
  Data::CharMessage _data;
  bool options_ = false;
  float scale_ = 1.0f;
  float textHeight_ = 100.0f;  // the row without its options strip, unscaled
};
