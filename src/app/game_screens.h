#pragma once
// Builds every screen of the game scene into it: the home layer (grid,
// camera, HUD and its windows), the battle screen, the opponent search, the
// battle reports and the scout and replay view, the chat, the clan window
// with its war panel, the war-layout editor, the players ranking and the
// settings' language panel; then
// points the HUD's buttons at them. Passed to GameScenes as buildScreens.
// Main thread only.

namespace Engine {
class App;
}

void BuildGameScreens(Engine::App& app);
