#pragma once
// Start here: the clan, chat and ranking screens of the game scene.
//
//   ui_chat.h             UI_Chat, the chat side panel (GETCHATS, SENDCHAT,
//                         REPORTCHAT); ui_chat_item.h its rows
//   ui_clan.h             UI_Clan, the clan window: clans list (GETCLANS),
//                         profile (OPENCLAN), create and edit, join, leave,
//                         members and join requests; the war handlers are
//                         stubs until the war panel exists
//   ui_clan_item.h, ui_clan_member.h, ui_clan_join_request.h   its rows
//   ui_color_picker.h     UI_ColorPicker, the emblem colour dialog
//   ui_players_ranking.h  UI_PlayersRanking (PLAYERSRANK) and its rows
//   social_requests.h     where every request of these screens goes out
//   social_look.h, social_text.h   shared look and text helpers
//
// Each screen is an Engine::Object made after the Player with
// app.Create<T>(name, layer), where `layer` is a full-screen widget below
// the scene's MessageBox. It builds its widgets hidden when it wakes,
// plays its roles in the scene's registry (and the world's slots) from its
// start until it goes. The HUD opens them with Open() and the windows
// close themselves (Close()).
//
// Ownership: the scene owns the screens; the screens own their widgets and
// rows, which only ever come from server answers. Threads: main thread
// only. Errors: our own bugs assert; an answer that arrives when no request
// of its kind is out is logged and dropped; bad values inside records (an
// emblem pattern out of range, an unreadable colour, an unparsable time)
// are logged and shown with a default, never a crash.
