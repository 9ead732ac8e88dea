/*
 * Builds one chat row in code, fills it from a message and grows it to fit the wrapped text. The
 * constructor lays out name, time, message, an options button and a hidden strip with Report and
 * Cancel; Inirialize then puts a message into those widgets. MeasureContent settles the row's own
 * height, and SetOptions adds the strip's height while it is open. A report goes from the strip
 * through a yes/no box to UI_Chat::Report; the row sends nothing itself. Lengths are kept unscaled
 * and multiplied by the scale when they reach a widget.
 */
#include "screens/social/ui_chat_item.h"

#include <algorithm>

#include "data/text.h"
#include "engine/ui.h"
#include "screens/social/social_look.h"
#include "screens/social/social_text.h"
#include "screens/social/ui_chat.h"
#include "shell/message_box.h"
#include "shell/player.h"
#include "shell/sound_manager.h"

namespace {

using Engine::HAlign;
using Engine::Vec2;

// The least height of a row. textHeight_ starts at the same value, so a short message takes the
// early return in MeasureContent and keeps the constructor's layout.
constexpr float kHeight = 100.0f;
// Added to the row while the strip is shown. The strip itself is 6 units lower, which leaves a gap
// under its buttons.
constexpr float kOptionsHeight = 50.0f;
// Above and below the message inside a row.
constexpr float kMessageTop = 32.0f;
constexpr float kMessageBottom = 6.0f;

}  // namespace

UI_ChatItem::UI_ChatItem(float s) : scale_(s) {
  SetSprite(Engine::MakeBox({255, 255, 255, 255}, 8.0f * s));
  SetColor(_othersColor);
  SetSize({0.0f, kHeight * s});

  auto& name = SocialLook::AddText(*this, "Name", "", 19.0f, s, HAlign::Left, PanelStyle::kAccent);
  name.SetOverflow(Engine::Overflow::Ellipsis);
  name.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  name.SetPivot({0.0f, 0.0f});
  name.SetPosition(Vec2{10.0f, 4.0f} * s);
  name.SetSize(Vec2{-150.0f, 26.0f} * s);
  auto& time = SocialLook::AddText(*this, "Time", "", 14.0f, s, HAlign::Right, PanelStyle::kMuted);
  time.SetAnchor({1.0f, 0.0f});
  time.SetPivot({1.0f, 0.0f});
  time.SetPosition(Vec2{-8.0f, 6.0f} * s);
  time.SetSize(Vec2{140.0f, 22.0f} * s);
  auto& message = SocialLook::AddText(*this, "Message", "", 18.0f, s);
  message.SetWrap(true);
  message.SetAlignment(HAlign::Left, Engine::VAlign::Top);
  message.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  message.SetPivot({0.0f, 0.0f});
  message.SetPosition(Vec2{10.0f, kMessageTop} * s);
  // The anchors stretch across the row, so the negative width is taken off the row's width: a 400
  // unit row gives the text 336.
  message.SetSize(Vec2{-64.0f, kHeight - kMessageTop - kMessageBottom} * s);

  auto& more = SocialLook::AddButton(*this, "Options", "...", {255, 255, 255, 40}, {40.0f, 30.0f}, s, 18.0f);
  more.SetAnchor({1.0f, 0.0f});
  more.SetPivot({1.0f, 0.0f});
  more.SetPosition(Vec2{-8.0f, 62.0f} * s);
  more.AddListener([this] { OptionsClicked(); });

  auto& options = Add<Engine::Widget>("OptionsPanel");
  options.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  options.SetPivot({0.0f, 0.0f});
  options.SetPosition(Vec2{0.0f, kHeight} * s);
  options.SetSize(Vec2{0.0f, kOptionsHeight - 6.0f} * s);
  auto& report = SocialLook::AddButton(options, "Report", "Report", SocialLook::kDanger, {110.0f, 40.0f}, s, 18.0f);
  report.SetAnchor({1.0f, 0.0f});
  report.SetPivot({1.0f, 0.0f});
  report.SetPosition(Vec2{-128.0f, 0.0f} * s);
  report.AddListener([this] { ReportClicked(); });
  SocialLook::Translate(report, {{Language::LanguageID::persian, "گزارش"}, {Language::LanguageID::chinese, "举报"}});
  auto& cancel = SocialLook::AddButton(options, "Cancel", "Cancel", PanelStyle::kCancel, {110.0f, 40.0f}, s, 18.0f);
  cancel.SetAnchor({1.0f, 0.0f});
  cancel.SetPivot({1.0f, 0.0f});
  cancel.SetPosition(Vec2{-8.0f, 0.0f} * s);
  cancel.AddListener([this] { CancelClicked(); });
  SocialLook::Translate(cancel, {{Language::LanguageID::persian, "لغو"}, {Language::LanguageID::chinese, "取消"}});
  options.Hide();

  _nameText = &name;
  _timeText = &time;
  _messageText = &message;
  _buttonOptions = &more;
  _options = &options;
  _buttonReport = &report;
  _buttonCancel = &cancel;
}

// Keeps the message and shows it. Only the own and others colours are chosen here; the clan mate
// colour is set by UpdareColor. Without a player the row counts as someone else's.
void UI_ChatItem::Inirialize(const Data::CharMessage& data) {
  _data = data;
  const Player* player = Player::instanse();
  const bool own = player && data.accountID == player->data.id;
  SetColor(own ? _yourColor : _othersColor);
  const Language::LanguageID language = Language::Current();
  _nameText->SetText(Data::DecodeString(data.name));
  Language::ApplyDirectionAndSide(*_nameText, language);
  _messageText->SetText(Data::DecodeString(data.message));
  Language::ApplyDirection(*_messageText, language);
  // A right-to-left message starts at its reading side, and the options button moves
  // to the other side so that the wrapped lines keep clear of it.
  const bool rtl = _messageText->rightToLeft();
  _messageText->SetAlignment(rtl ? HAlign::Right : HAlign::Left, Engine::VAlign::Top);
  // Both positions keep the text clear of the button, which is 40 wide and 8 from its edge, so it
  // ends at 48: the text starts at 54 when the button is on the left, and stops 54 short of the
  // right edge otherwise.
  _messageText->SetPosition(Vec2{rtl ? 54.0f : 10.0f, kMessageTop} * scale_);
  if (Engine::Button* more = _buttonOptions.get()) {
    more->SetAnchor({rtl ? 0.0f : 1.0f, 0.0f});
    more->SetPivot({rtl ? 0.0f : 1.0f, 0.0f});
    more->SetPosition(Vec2{rtl ? 8.0f : -8.0f, 62.0f} * scale_);
  }
  _timeText->SetText(SocialText::ChatTime(data.time));
}

// Own messages are tested first, because they usually carry the player's clan too and would
// otherwise get the ally colour. The clan must be above 0, or two players without a clan would
// match as allies.
void UI_ChatItem::UpdareColor() {
  const Player* player = Player::instanse();
  const std::int64_t me = player ? player->data.id : 0;
  const std::int64_t clan = player ? player->data.clanID : 0;
  if (_data.accountID == me) SetColor(_yourColor);
  else if (_data.clanID > 0 && _data.clanID == clan) SetColor(_allyColor);
  else SetColor(_othersColor);
}

// The height is worked out from textHeight_, which excludes the strip, so repeated toggling cannot
// add up: 100 becomes 150 and then 100 again, times the scale. The chat list is refreshed because
// the rows below have to move.
void UI_ChatItem::SetOptions(bool shown) {
  options_ = shown;
  if (_options) _options->SetActive(shown);
  SetSize({size().x, (textHeight_ + (shown ? kOptionsHeight : 0.0f)) * scale_});
  if (UI_Chat* chat = UI_Chat::instanse()) chat->RefreshList();
}

void UI_ChatItem::MeasureContent() {
  // The row grows with its wrapped message, and the options strip goes below it.
  Engine::Ui* ui = this->ui();
  Engine::Renderer* r = ui ? ui->textMeasure() : nullptr;
  // Without a renderer or a laid-out width nothing can be measured, so the row keeps its last
  // height.
  if (!r || !_messageText) return;
  const float width = _messageText->ScreenRect().w;
  if (width <= 0.0f) return;
  const Engine::TextStyle& st = _messageText->style();
  const float lines =
      _messageText->text().empty() ? 0.0f : r->MeasureWrapped(_messageText->text(), st.size, width, st.rightToLeft).y;
  // The measured text is in scaled pixels and is divided back before the unscaled margins are
  // added. At scale 1.5, text 135 pixels high counts as 90, giving 32 + 6 + 90 + 2 = 130.
  const float h = std::max(kHeight, kMessageTop + kMessageBottom + lines / scale_ + 2.0f);
  if (h == textHeight_) return;
  textHeight_ = h;
  _messageText->SetSize({_messageText->size().x, (h - kMessageTop - kMessageBottom) * scale_});
  if (_options) _options->SetPosition({0.0f, h * scale_});
  SetSize({size().x, (h + (options_ ? kOptionsHeight : 0.0f)) * scale_});
}

void UI_ChatItem::OptionsClicked() {
  SoundManager::Click();
  SetOptions(!options_);
}

void UI_ChatItem::CancelClicked() {
  SoundManager::Click();
  SetOptions(false);
}

void UI_ChatItem::ReportClicked() {
  SoundManager::Click();
  const bool chinese = Language::Is(Language::LanguageID::chinese);
  // The row can be destroyed while the box is open, so the callback holds a handle instead of
  // this. If the row is gone, the box still closes but nothing is reported.
  Engine::Handle<UI_ChatItem> self(this);
  MessageBox::Open(
      MessageLayout::yesNo, 0.8f, true,
      [self](int layout, int button) {
        if (UI_ChatItem* row = self.get()) {
          row->MessageResponded(layout, button);
        } else if (layout == ToInt(MessageLayout::yesNo)) {
          MessageBox::Close();
        }
      },
      std::vector<std::string>{chinese ? "举报说脏话" : "Report abuse or profanity?"},
      std::vector<std::string>{chinese ? "是" : "Yes", chinese ? "否" : "No"});
}

// Yes reports the message and folds the strip through CancelClicked; No closes the box and leaves
// the strip open.
void UI_ChatItem::MessageResponded(int layoutIndex, int buttonIndex) {
  if (layoutIndex != ToInt(MessageLayout::yesNo)) return;
  if (buttonIndex == 0) {
    if (UI_Chat* chat = UI_Chat::instanse()) chat->Report(_data.id);
    CancelClicked();
  }
  MessageBox::Close();
}
