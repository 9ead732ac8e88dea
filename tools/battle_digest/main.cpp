// battle_digest: the reference battle, one line per frame with the digest of the whole state,
// then a summary line with the final digest. Two builds agree exactly when their outputs are
// byte for byte the same.
//
//   battle_digest            scripted attack
//   battle_digest --replay   the same attack fed again from its recorded frames (must print the
//                            same lines)
#include <cstdio>
#include <cstring>

#include "battle/reference_battle.h"

int main(int argc, char** argv) {
  bool replay = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--replay") == 0) {
      replay = true;
    } else {
      std::fprintf(stderr, "usage: %s [--replay]\n", argv[0]);
      return 2;
    }
  }
  ReferenceBattle::Outcome outcome = ReferenceBattle::RunScripted();
  if (replay) outcome = ReferenceBattle::Replay(outcome.frames_played, outcome.frames);

  for (size_t i = 1; i <= outcome.frameDigests.size(); ++i)
    std::printf("%s\n", ReferenceBattle::FrameLine(outcome, i).c_str());
  std::printf("%s\n", ReferenceBattle::FinalLine(outcome).c_str());
  return 0;
}
